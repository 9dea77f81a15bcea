/*
 * Keeps tags in memory and answers which of them match a name or surround a place in a buffer. Ids
 * handed out count from 1, so 0 can mean none, while cursor_ and current_index_ count from 0.
 * Search starts at cursor_ and leaves it on the hit, so the caller must move it on before asking
 * for the next. CurrentEntry remembers its last answer with the offset range in which it holds,
 * and Append drops that answer.
 */
#include "ext/symstore/symbols/tag_list.h"

#include <new>

#include "common/error_codes.h"
#include "ext/symstore/tags/ascii_text.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

int TagList::Append(TagListEntry entry) {
    try {
        entries_.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return kErrInsufficientMemory;
    }
    // The new entry may be a smaller one around the same offset, so the remembered answer no
    // longer counts. The count returned is also the new entry's id.
    current_index_ = -1;
    return Count();
}

void TagList::ClearFrom(int32_t position) {
    if (position < 0) position = 0;
    if (position < Count()) entries_.resize(size_t(position));
    if (position == 0) entries_.shrink_to_fit();
    cursor_ = 0;
}

int TagList::Search(const ListSearch& search) {
    const std::string_view prefix = search.prefix ? search.prefix : "";
    for (; cursor_ < Count(); ++cursor_) {
        const TagListEntry& entry = entries_[size_t(cursor_)];
        if (search.class_name &&
            !EqualText(entry.class_name, *search.class_name, search.case_sensitive))
            continue;
        // Accepted whatever its name is. Further down, an exact search has already required equal
        // lengths, so the prefix comparison covers the whole name.
        if (search.accept_flagged && (entry.flags & kFlagNotDeclaration)) return cursor_ + 1;
        if (entry.name.size() < prefix.size()) continue;
        if (search.exact && entry.name.size() != prefix.size()) continue;
        if (prefix.empty()) return cursor_ + 1;
        if (StartsWithText(entry.name, prefix, search.case_sensitive)) return cursor_ + 1;
    }
    return kErrDbRecordNotFound;
}

bool TagList::Holds(const TagListEntry& entry, std::string_view buffer_name, int32_t line,
                    int32_t offset) const {
    // Both end lines count, but the end offset does not: a range from 100 to 200 holds offset 199
    // and not 200.
    return !buffer_name.empty() && entry.file_name == buffer_name && entry.start_line <= line &&
           line <= entry.end_line && entry.start_seek <= offset && offset < entry.end_seek;
}

void TagList::WorkOutNesting(TagListEntry& entry) {
    if (entry.nesting == Nesting::kYes) return;
    // A yes is kept, while a no counts only for the number of entries it was worked out with.
    if (entry.nesting == Nesting::kNo && entry.nesting_count == Count()) return;
    entry.nesting = Nesting::kNo;
    entry.nesting_count = Count();
    // Any other entry that reaches into the range (nested in it, or overlapping it) can be the
    // innermost somewhere inside, so the answer must then be narrowed around the offset.
    for (const TagListEntry& other : entries_) {
        if (&other != &entry && other.start_seek < entry.end_seek &&
            other.end_seek > entry.start_seek) {
            entry.nesting = Nesting::kYes;
            return;
        }
    }
}

int TagList::CurrentEntry(std::string_view buffer_name, int32_t line, int32_t offset) {
    if (Empty()) return 0;
    if (current_index_ >= 0 && current_index_ < Count()) {
        TagListEntry& cached = entries_[size_t(current_index_)];
        if (Holds(cached, buffer_name, line, offset)) {
            WorkOutNesting(cached);
            if (cached.nesting == Nesting::kNo || (valid_low_ < offset && offset < valid_high_))
                return current_index_ + 1;
        }
    }
    current_index_ = -1;
    for (int32_t i = 0; i < Count(); ++i) {
        const TagListEntry& entry = entries_[size_t(i)];
        if (!Holds(entry, buffer_name, line, offset)) continue;
        // On equal sizes the earlier entry stays.
        if (current_index_ < 0 || entry.Size() < entries_[size_t(current_index_)].Size())
            current_index_ = i;
    }
    if (current_index_ < 0) return 0;
    TagListEntry& found = entries_[size_t(current_index_)];
    valid_low_ = found.start_seek;
    valid_high_ = found.end_seek;
    WorkOutNesting(found);
    if (found.nesting == Nesting::kYes) {
        // Narrow the range to the gap around the offset between the nearest end before it and
        // the nearest start after it.
        int64_t best_low = int64_t(offset) - valid_low_;
        int64_t best_high = int64_t(valid_high_) - offset;
        for (const TagListEntry& entry : entries_) {
            const int64_t below = int64_t(offset) - entry.end_seek;
            if (below >= 0 && below < best_low) {
                best_low = below;
                valid_low_ = entry.end_seek + 1;
            }
            const int64_t above = int64_t(entry.start_seek) - offset;
            if (above >= 0 && above < best_high) {
                best_high = above;
                valid_high_ = entry.start_seek - 1;
            }
        }
    }
    return current_index_ + 1;
}

int TagList::InnermostEnclosing(int id) const {
    const TagListEntry* e = Entry(id);
    if (!e) return 0;
    int best = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const TagListEntry& x = entries_[size_t(i)];
        // An entry of the same size is passed over, so two tags with one range do not each enclose
        // the other.
        if (&x == e || x.start_seek > e->start_seek || x.end_seek < e->end_seek ||
            x.Size() == e->Size())
            continue;
        if (best == 0 || x.Size() < entries_[size_t(best - 1)].Size()) best = i + 1;
    }
    return best;
}

int TagList::Nearest(int32_t line) const {
    int best = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const TagListEntry& entry = entries_[size_t(i)];
        if (entry.start_line > line) continue;
        if (entry.start_line == line) return i + 1;
        if (best == 0 || entry.start_line > entries_[size_t(best - 1)].start_line) best = i + 1;
    }
    return best;
}

void TagLists::Clear() {
    context.ClearFrom(0);
    locals.ClearFrom(0);
    matches.ClearFrom(0);
    context_file_name.clear();
}

TagLists& TheTagLists() {
    static TagLists lists;
    return lists;
}

}  // namespace symstore
