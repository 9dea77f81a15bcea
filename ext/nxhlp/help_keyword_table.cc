/*
 * Keeps keywords in hash buckets, each a sorted linked chain whose entries and texts live in the
 * pool. An insertion cuts the keyword, drops it when its help file already has it, then walks the
 * chain and links a new entry. Clearing resets the heads and the cursor together with the pool,
 * because they point into its memory.
 */
#include "ext/nxhlp/help_keyword_table.h"

#include <cstring>
#include <utility>

namespace nxhlp {

void HelpKeywordTable::Clear() {
    for (HelpKeywordEntry*& head : heads_) head = nullptr;
    cursor_bucket_ = -1;
    cursor_entry_ = nullptr;
    added_.clear();
    pool_.Clear();
}

bool HelpKeywordTable::Insert(std::string_view keyword, uint8_t help_file) {
    if (keyword.size() > kMaxKeywordLength) keyword = keyword.substr(0, kMaxKeywordLength);
    // The leading help-file byte keeps files apart: "Open" and "OPEN" share a key within file 3,
    // but not between files 3 and 4.
    std::string key(1, static_cast<char>(help_file));
    for (char c : keyword) key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    if (added_.count(key) != 0) return true;
    const int bucket = KeywordBucket(keyword);
    // Start at the last insertion when it is in this bucket and not above the new keyword.
    HelpKeywordEntry* previous = nullptr;
    HelpKeywordEntry* at = heads_[bucket];
    if (bucket == cursor_bucket_ && cursor_entry_ != nullptr &&
        CompareKeywords(cursor_entry_->keyword(), keyword) <= 0) {
        previous = cursor_entry_;
        at = previous->next;
    }
    for (; at != nullptr && CompareKeywords(at->keyword(), keyword) <= 0; at = at->next)
        previous = at;
    auto* entry = static_cast<HelpKeywordEntry*>(pool_.Take(sizeof(HelpKeywordEntry)));
    char* text = entry == nullptr ? nullptr : static_cast<char*>(pool_.Take(keyword.size() + 1));
    if (text == nullptr) return false;
    // Recorded only once both allocations have succeeded, so a failed insertion leaves the chain,
    // the cursor and this set unchanged.
    added_.insert(std::move(key));
    std::memcpy(text, keyword.data(), keyword.size());
    *entry = HelpKeywordEntry{help_file, static_cast<uint8_t>(keyword.size()), text, at};
    if (previous == nullptr) {
        heads_[bucket] = entry;
    } else {
        previous->next = entry;
    }
    cursor_bucket_ = bucket;
    cursor_entry_ = entry;
    return true;
}

}  // namespace nxhlp
