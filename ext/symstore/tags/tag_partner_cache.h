// PartnerCache: what the pairing of prototypes and definitions (tag_insertion.h) learnt about
// the tags of one key, kept so that the next tag of the same name and class finds its
// partners without walking the name index and reading each partner's record again.
//
// A group is every tag record of one exact stored name, class id and type: its position, its
// flags as stored, and its signature as stored (the distinct texts once per group). Only tags
// of exactly that name can be partners (the pairing compares names byte for byte), so the
// other records a name-index walk meets (the name in another case) have no place in it.
//
// Invariant: a group the cache holds lists every record of its key, with the flags and
// signature the record holds. It is made from a whole walk of the key and kept so by its
// owner: each record stored under a held key is added, each flag change the pairing makes is
// written through, and every other change to the tags table (a re-tag, removals, a failed
// store) forgets every group. A group that would grow past its bounds, or take the cache past
// kMaxBytes (records, names and signatures counted), is forgotten, so the memory stays bounded.
//
// Beside the groups, a filter of keys (kFilterBits bits, three a key, all in one 64-byte line
// of the filter so that a question costs one memory line) answers "no tag of this key" without
// the index, when it has seen every key the table holds: it starts with the first tag stored
// through this state, and only if the table was empty then (a database being made, the case of
// many inserts); from then on every stored tag sets its key's bits. Keys never change in
// place, and a removed tag leaves its bits set, which costs only a walk. A database opened with
// tags in it never uses it. A group is only started for a key the filter may hold (a walk is
// made only then), so a key the filter rules out has no group either.
//
// The slots form sets of kWays, chosen by a hash of the key. A new group takes a free slot of
// its set, else one whose group has answered no pairing since the set was last full (a second
// chance, as a clock gives); when every group of the set has answered one, they all lose that
// mark and the new key is not kept this time. So the keys many tags share stay while the
// many keys met once pass through. The cache makes its slots at the first group started, so a
// database that is only read costs nothing. Beside the slots, a word a slot holds a mark of
// the key of a held group (0 for none), so that a question reads one line of marks and looks
// at a slot only when its mark is the key's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace symstore {

// A key of the cache (exact stored name, class id, type) with its hash, made once for the
// several questions an insert asks about it. The name is viewed, not copied.
struct PartnerKey {
    std::string_view name;
    uint16_t class_id = 0;
    uint8_t type = 0;
    size_t hash = 0;
};

struct PartnerRecord {
    int32_t position;
    uint32_t flags;
    uint16_t signature;  // index into the group's signatures
};

struct PartnerGroup {
    std::string name;
    uint16_t class_id = 0;
    uint8_t type = 0;
    uint32_t mark = 0;  // of the key (never 0), set in the slot's mark word while held
    bool held = false;
    bool used = false;    // answered a pairing since the set last took a new key
    bool listed = false;  // in the cache's list of named slots
    std::vector<PartnerRecord> partners;
    std::vector<std::string> signatures;
};

class PartnerCache {
  public:
    static constexpr int32_t kSlots = 8192;
    static constexpr int32_t kWays = 4;
    static constexpr size_t kMaxPartners = 256;
    static constexpr size_t kMaxSignatures = 16;
    static constexpr size_t kMaxBytes = size_t(2) << 20;
    static constexpr size_t kFilterBits = size_t(1) << 23;

    static PartnerKey KeyOf(std::string_view name, uint16_t class_id, uint8_t type);

    // The group of the key (marked used), or null when the cache does not hold it.
    PartnerGroup* Find(const PartnerKey& key);
    // An empty group for the key in a slot of its set (the slot's old group is forgotten); null
    // when the cache is off, out of memory, or keeps the set's groups this time. It is held
    // only once Keep is called.
    PartnerGroup* Start(const PartnerKey& key);
    // Marks a started group as complete; forgets it instead when it grew past the bounds.
    void Keep(PartnerGroup& group);
    // Adds a record to the group; false (and the group is forgotten) past the bounds.
    bool Add(PartnerGroup& group, int32_t position, uint32_t flags, std::string_view signature);
    // A record just stored: added to its key's group when the cache holds that.
    void Stored(const PartnerKey& key, int32_t position, uint32_t flags,
                std::string_view signature);
    void Forget(PartnerGroup& group);
    void ForgetAll();
    // The first store through the state: the filter is used from now on when the table is
    // empty. Later calls change nothing.
    void FirstStore(bool table_empty);
    // A tag stored under the key (the filter's bits; the group gets the record through Stored).
    // False when the filter held no tag of the key before: then the cache holds no group of it
    // and Stored has nothing to do.
    bool NoteKey(const PartnerKey& key);
    // False only when no tag of the key can be in the table.
    bool MayHold(const PartnerKey& key) const;
    // Starts fetching the filter line of the key, so that NoteKey or MayHold a little later
    // does not wait for memory (the filter is too large to stay in the processor's caches).
    void Prefetch(const PartnerKey& key) const;

  private:
    // The test-support header (testing/tag_partner_cache_testing.h) turns the cache off, sets
    // the number of slots and reads the hits.
    friend void SetPartnerCacheEnabled(PartnerCache& cache, bool enabled);
    friend void SetPartnerCacheSlots(PartnerCache& cache, int32_t slots);
    friend int64_t PartnerCacheHits(const PartnerCache& cache);

    // The first slot of the key's set.
    size_t SetOf(const PartnerKey& key) const;
    static uint32_t MarkOf(const PartnerKey& key) { return uint32_t(key.hash >> 32) | 1; }
    size_t SlotOf(const PartnerGroup& group) const { return size_t(&group - slots_.data()); }
    // Counts `bytes` more against the budget; false when they do not fit.
    bool Take(size_t bytes);

    bool enabled_ = true;
    int32_t slot_count_ = kSlots;
    size_t held_bytes_ = 0;
    int64_t hits_ = 0;
    enum class FilterState : uint8_t { kUndecided, kWhole, kUnused };
    FilterState filter_state_ = FilterState::kUndecided;
    // One line of the filter: a key's three bits, on one line of the processor's memory.
    struct alignas(64) FilterLine {
        uint64_t words[8];
    };
    std::vector<FilterLine> filter_;
    std::vector<PartnerGroup> slots_;
    std::vector<uint32_t> marks_;  // a slot's held group's mark, or 0
    // The slots that took a key since the last ForgetAll, each once (a slot with a name is
    // listed), so forgetting everything costs what the cache holds, not its size.
    std::vector<uint32_t> named_;
};

}  // namespace symstore
