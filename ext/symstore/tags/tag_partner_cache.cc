/*
 * Keeps groups of record positions, flags and signatures in memory, each under a key of name,
 * class id and type, beside a bit filter that can tell that a key was never noted. A group is
 * built by Start, filled by Add and becomes visible to Find only after Keep; Stored then extends
 * it as further records arrive. Groups live in a set-associative table whose slots share one byte
 * budget, and a group that cannot be held in full is dropped rather than cut short. The filter
 * answers only if FirstStore saw an empty table; otherwise every key may be present.
 */
#include "ext/symstore/tags/tag_partner_cache.h"

#include <algorithm>
#include <functional>
#include <new>

namespace symstore {

// Class id and type are packed before mixing, so class 3 with type 5 enters as 0x305. The final
// shift folds high bits down because SetOf uses only the lowest ones.
PartnerKey PartnerCache::KeyOf(std::string_view name, uint16_t class_id, uint8_t type) {
    size_t hash = std::hash<std::string_view>()(name) ^
                  ((size_t(class_id) << 8 | type) * 0x9E3779B97F4A7C15ull);
    hash ^= hash >> 29;
    return {name, class_id, type, hash};
}

// Returns the first slot of the key's set. The mask works only when slot_count_ / kWays is a power
// of two: with 16 sets of 4 ways, low hash bits of 5 give slot 20.
size_t PartnerCache::SetOf(const PartnerKey& key) const {
    return (key.hash & size_t(slot_count_ / kWays - 1)) * size_t(kWays);
}

namespace {

constexpr size_t kLineBits = 512;

// The filter's three bits of a key hash: a line of the filter chosen by the hash, and three
// bits of that line by double hashing. (Which keys the filter lets through decides which
// pairings walk the index, and a walk writes the positions its key held back, so these bits
// also decide where records land in the file.)
size_t FilterLineOf(size_t hash, size_t lines) {
    return (hash * 0x9E3779B97F4A7C15ull >> 20) & (lines - 1);
}

template <typename Visit>
void ForEachBitOfLine(size_t hash, Visit visit) {
    // The "| 1" keeps the step odd and therefore never zero.
    const size_t step = (hash >> 32 | 1) * 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 3; ++i) {
        hash = hash * 0xD6E8FEB86659FD93ull + step;
        const size_t bit = (hash >> 40) % kLineBits;
        // Bit 200 of a line, for example, is bit 8 of word 3.
        visit(bit / 64, uint64_t(1) << (bit % 64));
    }
}

}  // namespace

void PartnerCache::FirstStore(bool table_empty) {
    if (filter_state_ != FilterState::kUndecided) return;
    // Set before anything can fail, so a table that already has records, whose keys the filter
    // never saw, or a failed allocation leaves the filter out of use for good.
    filter_state_ = FilterState::kUnused;
    if (!table_empty) return;
    try {
        filter_.assign(kFilterBits / kLineBits, FilterLine{});
        filter_state_ = FilterState::kWhole;
    } catch (const std::bad_alloc&) {
        filter_.clear();
    }
}

// Sets the key's bits and tells whether they were all set before. False proves the key is new;
// true may come from other keys sharing those bits.
bool PartnerCache::NoteKey(const PartnerKey& key) {
    if (filter_state_ != FilterState::kWhole) return true;
    FilterLine& line = filter_[FilterLineOf(key.hash, filter_.size())];
    bool all = true;
    ForEachBitOfLine(key.hash, [&](size_t word, uint64_t mask) {
        all = all && (line.words[word] & mask) != 0;
        line.words[word] |= mask;
    });
    return all;
}

void PartnerCache::Prefetch(const PartnerKey& key) const {
    if (filter_state_ == FilterState::kWhole)
        __builtin_prefetch(&filter_[FilterLineOf(key.hash, filter_.size())], 1);
}

bool PartnerCache::MayHold(const PartnerKey& key) const {
    if (filter_state_ != FilterState::kWhole) return true;
    const FilterLine& line = filter_[FilterLineOf(key.hash, filter_.size())];
    bool all = true;
    ForEachBitOfLine(key.hash,
                     [&](size_t word, uint64_t mask) { all = all && (line.words[word] & mask); });
    return all;
}

bool PartnerCache::Take(size_t bytes) {
    if (held_bytes_ + bytes > kMaxBytes) return false;
    held_bytes_ += bytes;
    return true;
}

// Compares the compact marks first and opens a slot only on a match; the full comparison is still
// needed since different keys can share a mark. A hit sets "used", which protects the group from
// the next replacement in its set.
PartnerGroup* PartnerCache::Find(const PartnerKey& key) {
    if (slots_.empty()) return nullptr;
    const size_t set = SetOf(key);
    const uint32_t mark = MarkOf(key);
    for (size_t way = 0; way < size_t(kWays); ++way) {
        if (marks_[set + way] != mark) continue;
        PartnerGroup& group = slots_[set + way];
        if (group.held && group.class_id == key.class_id && group.type == key.type &&
            group.name == key.name) {
            group.used = true;
            ++hits_;
            return &group;
        }
    }
    return nullptr;
}

// Picks a slot that is not held, then one not used since its last chance. If all were used, it
// clears their marks of use and refuses, so a later Start can replace whichever has not been found
// again. The caller must handle null.
PartnerGroup* PartnerCache::Start(const PartnerKey& key) {
    if (!enabled_) return nullptr;
    try {
        if (slots_.empty()) {
            marks_.assign(size_t(slot_count_), 0);
            slots_.resize(size_t(slot_count_));
            named_.reserve(slots_.size());  // each slot is listed at most once
        }
        PartnerGroup* taken = nullptr;
        const size_t set = SetOf(key);
        for (size_t way = 0; way < size_t(kWays) && !taken; ++way)
            if (!slots_[set + way].held) taken = &slots_[set + way];
        for (size_t way = 0; way < size_t(kWays) && !taken; ++way)
            if (!slots_[set + way].used) taken = &slots_[set + way];
        if (!taken) {
            for (size_t way = 0; way < size_t(kWays); ++way) slots_[set + way].used = false;
            return nullptr;
        }
        PartnerGroup& group = *taken;
        // The old group goes first, so its bytes are back in the budget before the new name is
        // charged.
        Forget(group);
        if (!Take(key.name.size())) return nullptr;
        if (!group.listed) {
            named_.push_back(uint32_t(&group - slots_.data()));
            group.listed = true;
        }
        group.name.assign(key.name);
        group.class_id = key.class_id;
        group.type = key.type;
        group.mark = MarkOf(key);
        return &group;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// An empty name means Add has dropped the group meanwhile, so there is nothing to publish.
void PartnerCache::Keep(PartnerGroup& group) {
    if (group.name.empty()) return;
    group.held = true;
    marks_[SlotOf(group)] = group.mark;
}

// Equal signatures are stored once and referred to by index: with "a" and "b" present, another "b"
// gets index 1 and costs only a record, while "c" gets index 2. Reaching a limit forgets the whole
// group, because a partial list would pass for a complete one.
bool PartnerCache::Add(PartnerGroup& group, int32_t position, uint32_t flags,
                       std::string_view signature) {
    if (group.name.empty()) return false;  // forgotten on the way
    const auto known = std::find(group.signatures.begin(), group.signatures.end(), signature);
    const bool new_signature = known == group.signatures.end();
    const size_t index = size_t(known - group.signatures.begin());
    const size_t bytes = sizeof(PartnerRecord) + (new_signature ? signature.size() : 0);
    if (group.partners.size() >= kMaxPartners ||
        (new_signature && group.signatures.size() >= kMaxSignatures) || !Take(bytes)) {
        Forget(group);
        return false;
    }
    try {
        if (new_signature) group.signatures.emplace_back(signature);
        group.partners.push_back({position, flags, uint16_t(index)});
    } catch (const std::bad_alloc&) {
        held_bytes_ -= bytes;
        Forget(group);
        return false;
    }
    return true;
}

void PartnerCache::Stored(const PartnerKey& key, int32_t position, uint32_t flags,
                          std::string_view signature) {
    if (PartnerGroup* group = Find(key)) Add(*group, position, flags, signature);
}

// Swapping with empty objects releases the memory, which clear() would not. "listed" stays set
// because the slot is still in named_, and resetting it here would let Start list the slot twice.
void PartnerCache::Forget(PartnerGroup& group) {
    size_t bytes = group.name.size() + group.partners.size() * sizeof(PartnerRecord);
    for (const std::string& signature : group.signatures) bytes += signature.size();
    held_bytes_ -= std::min(bytes, held_bytes_);
    marks_[SlotOf(group)] = 0;
    group.held = false;
    group.used = false;
    std::string().swap(group.name);
    std::vector<PartnerRecord>().swap(group.partners);
    std::vector<std::string>().swap(group.signatures);
}

// Visits only slots that were ever given a name. The filter stays, since it describes noted keys
// and not the groups held.
void PartnerCache::ForgetAll() {
    for (uint32_t slot : named_) {
        Forget(slots_[slot]);
        slots_[slot].listed = false;
    }
    named_.clear();
    held_bytes_ = 0;
}

// The test-support functions (testing/tag_partner_cache_testing.h).

void SetPartnerCacheEnabled(PartnerCache& cache, bool enabled) {
    cache.enabled_ = enabled;
    if (enabled) return;
    cache.ForgetAll();
    // With kUnused rather than kUndecided, a later FirstStore cannot start a filter that missed
    // keys, even after the cache is enabled again.
    cache.filter_state_ = PartnerCache::FilterState::kUnused;
    std::vector<PartnerCache::FilterLine>().swap(cache.filter_);
}

void SetPartnerCacheSlots(PartnerCache& cache, int32_t slots) {
    // Must run before the tables are released, as Forget indexes both slots_ and marks_. The next
    // Start allocates them at the new size.
    cache.ForgetAll();
    std::vector<PartnerGroup>().swap(cache.slots_);
    std::vector<uint32_t>().swap(cache.marks_);
    cache.slot_count_ = slots;
}

int64_t PartnerCacheHits(const PartnerCache& cache) {
    return cache.hits_;
}

}  // namespace symstore
