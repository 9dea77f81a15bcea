// HashIndex: an index of kind 2 ("hash table") or 8 ("B-tree hash") held in memory only: one
// entry per record, chained per bucket, rebuilt from the records whenever the index is opened.
// It answers exact-key questions and has no key order (the key-ordered operations answer -3920).
//
// Entry table: items of (record position, next item, key hash); items 0..B-1 are the bucket heads
// (an empty bucket has position 0), items from B on are overflow items, the free ones chained
// through their next numbers. Item 0 is a head and never a successor, so 0 also means none.
// A new entry always goes second in its chain (or into an empty head).
#pragma once

#include <cstdint>
#include <vector>

#include "ext/symstore/database/index_access.h"

namespace symstore {

inline constexpr int32_t kMaxHashEntries = 0x0FFFFFFF;
inline constexpr int32_t kMaxHashBuckets = kMaxHashEntries / 2;

class HashIndex : public IndexAccess {
public:
    // B = the definition's size (at least 1, at most kMaxHashBuckets).
    explicit HashIndex(IndexDefinition& definition);

    void Attach(IndexDefinition& definition) override;
    int32_t CurrentPosition() override;
    bool IsEmpty() const override { return entries_ <= 0; }
    int NeighbourPositions(Database db, int32_t* out, int32_t max) override;
    int ClearIndex(Database db, TableObject& table) override;
    int InsertEntry(Database db, const RecordBuffer& key, int32_t position) override;
    int RemoveCurrent(Database db, TableObject& table) override;
    int Search(Database db, const RecordBuffer& key, int32_t position, int exact) override;
    int First(Database db) override;
    int Last(Database db) override;
    int Prev(Database db) override;
    int Next(Database db) override;
    int NextSameKey(Database db, TableObject& table) override;
    int PrevSameKey(Database db, TableObject& table) override;

private:
    // The test-support header (testing/hash_index_testing.h) reads the bucket and entry counts.
    friend int32_t Buckets(const HashIndex& index);
    friend int32_t Entries(const HashIndex& index);

  // `hash` is the KeyHash of the record's first key field, taken when the entry went in: a
  // record whose hash differs from a key's cannot hold that key, so searches and same-key
  // steps pass over it without reading the record. An entry stays while its record's key
  // does (a change of key removes and inserts it again).
  struct Item {
      int32_t position;
      int32_t next;
      uint32_t hash;
    };

    int32_t BucketOf(uint32_t hash) const { return static_cast<int32_t>(hash % buckets_); }
    void ResetItems(int32_t capacity);
    // Chains items from..capacity-1 in order onto the free list.
    void ChainFree(int32_t from);
    int32_t Predecessor(int32_t item) const;
    int32_t LastOfChain(int32_t head) const;
    void ClearCursor();

    std::vector<Item> items_;
    int32_t entries_ = 0;
    int32_t buckets_ = 1;
    int32_t free_head_ = 0;
    int32_t cursor_item_ = -1;
    int32_t cursor_bucket_ = -1;
};

}  // namespace symstore
