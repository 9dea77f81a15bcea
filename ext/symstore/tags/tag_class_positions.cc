/*
 * Remembers record positions by class name in a hash table with linear probing. Slot does the
 * probing for the other methods and needs a table that is not empty and has a free entry, which
 * Note keeps true by growing in time. Forget closes the gap it makes, so that later probes still
 * reach every name. Running out of memory only loses a hint.
 */
#include "ext/symstore/tags/tag_class_positions.h"

#include <functional>
#include <new>
#include <utility>

namespace symstore {

namespace {

// Must be a power of two, because slots are picked with size - 1 as a mask.
constexpr size_t kFirstEntries = 64;

}  // namespace

size_t ClassPositions::HashOf(std::string_view name) {
    return std::hash<std::string_view>()(name);
}

size_t ClassPositions::Slot(std::string_view name, size_t hash) const {
    const size_t mask = entries_.size() - 1;
    const uint32_t mark = MarkOf(hash);
    size_t slot = hash & mask;
    // The marks are compared first, so names are compared only when the marks are equal.
    while (entries_[slot].mark != 0 && (entries_[slot].mark != mark || entries_[slot].name != name))
        slot = (slot + 1) & mask;
    return slot;
}

int32_t ClassPositions::Find(std::string_view name) const {
    if (entries_.empty()) return 0;
    const Entry& entry = entries_[Slot(name, HashOf(name))];
    return entry.mark != 0 ? entry.position : 0;
}

// Note calls this before the table gets more than half full: 64 entries take 32 names, and the
// 33rd doubles them to 128. The new table is allocated before the old one is touched, so a failure
// leaves the hints as they were. Each entry is placed anew, since the mask has changed.
bool ClassPositions::Grow() {
    try {
        std::vector<Entry> old(entries_.empty() ? kFirstEntries : 2 * entries_.size());
        old.swap(entries_);
        for (Entry& entry : old)
            if (entry.mark != 0) entries_[Slot(entry.name, HashOf(entry.name))] = std::move(entry);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void ClassPositions::Note(std::string_view name, int32_t position) {
    if (position <= 0) return;
    if (count_ >= kMaxNames) {
        std::vector<Entry>().swap(entries_);
        count_ = 0;
    }
    // At most half full, so a probe ends soon at a free entry.
    if (2 * (count_ + 1) > entries_.size() && !Grow()) return;  // a hint less costs a search
    const size_t hash = HashOf(name);
    Entry& entry = entries_[Slot(name, hash)];
    if (entry.mark == 0) {
        try {
            entry.name.assign(name);
        } catch (const std::bad_alloc&) {
            return;
        }
        // The mark is set only after the name is stored, so a failed copy leaves the entry free.
        entry.mark = MarkOf(hash);
        ++count_;
    }
    entry.position = position;
}

void ClassPositions::Forget(std::string_view name) {
    if (entries_.empty()) return;
    const size_t mask = entries_.size() - 1;
    size_t hole = Slot(name, HashOf(name));
    if (entries_[hole].mark == 0) return;
    entries_[hole] = Entry{};
    --count_;
    // Entries after the hole that probing could no longer reach move back into it.
    for (size_t next = (hole + 1) & mask; entries_[next].mark != 0; next = (next + 1) & mask) {
        // With A and B both at home in slot 10 and lying in 10 and 11, forgetting A moves B back
        // to 10; otherwise a probe for B would stop at the empty slot 10.
        const size_t home = HashOf(entries_[next].name) & mask;
        // `next` stays where it is when its home lies cyclically in (hole, next].
        const bool stays =
            hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (stays) continue;
        entries_[hole] = std::move(entries_[next]);
        entries_[next] = Entry{};
        hole = next;
    }
}

}  // namespace symstore
