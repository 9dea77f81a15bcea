#include "ext/symstore/tags/name_by_id_cache.h"

#include <new>

namespace symstore {

const NameByIdCache::Entry* NameByIdCache::Find(int id, uint32_t changes) {
    if (changes != changes_) {
        Drop();
        changes_ = changes;
        return nullptr;
    }
    const auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : &found->second;
}

void NameByIdCache::Note(int id, uint32_t changes, std::string_view name, int32_t position) {
    if (changes != changes_) {
        Drop();
        changes_ = changes;
    }
    const size_t cost = name.size() + kEntryCost;
    if (cost > kBytes) {
        Forget(id);
        return;
    }
    // Past the bound an entry makes room: with the ids asked at random, a full cache answers
    // more than one started afresh.
    while (bytes_ + cost > kBytes && !entries_.empty()) Forget(entries_.begin()->first);
    try {
        const auto [entry, added] = entries_.try_emplace(id);
        if (!added) bytes_ -= entry->second.name.size() + kEntryCost;
        entry->second.name.assign(name);
        entry->second.position = position;
        bytes_ += cost;
    } catch (const std::bad_alloc&) {
        // A name not noted is only read again.
        Drop();
    }
}

void NameByIdCache::Forget(int id) {
    const auto found = entries_.find(id);
    if (found == entries_.end()) return;
    bytes_ -= found->second.name.size() + kEntryCost;
    entries_.erase(found);
}

void NameByIdCache::Drop() {
    std::unordered_map<int, Entry>().swap(entries_);
    bytes_ = 0;
}

}  // namespace symstore
