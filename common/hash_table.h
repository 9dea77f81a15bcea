// Two hash containers of caller-owned entries, and the byte-sum hashes.
//
// `ChainedHashTable` (the macro names table and keyed sets of the display and control layers)
// owns only its bucket array. Entries begin with a `HashEntry` (the chain link and the entry's
// full hash); an entry lies in bucket hash mod bucket count. When the entry count reaches the
// threshold (bucket count * load percent / 100) the table grows to 2n + 1 buckets, moving the
// entries by their stored hashes, so growth never calls back into the owner. Odd bucket counts
// keep the modulus odd. A table whose bucket array could not be allocated has no buckets:
// inserts return 1 and finds and removes return null. The table never allocates or frees
// entries.
//
// The chain table is a plain array of chain heads sized by the caller, who also computes the
// chain index (window classes, lexer definitions, menus, the spell checker's word lists).
// Nodes begin with a `ChainNode`: a word free for the caller (usually the key) and the link.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/common_namespace.h"

namespace common {

struct HashEntry {
    HashEntry* next;
    uint32_t hash;
};

struct ChainedHashTable {
    HashEntry** buckets;    // null after a failed set-up
    uint32_t bucket_count;  // 0 after a failed set-up
    int32_t entry_count;
    int32_t threshold;  // growth starts when the entry count reaches it
    int32_t load_percent;
};

// Non-zero when the entry matches the key.
using HashCompareFn = int (*)(const void* key, const HashEntry* entry);
// A non-zero result stops the walk and is returned.
using HashVisitFn = int (*)(HashEntry* entry, void* user);

// Allocates and zeroes `bucket_count` buckets (sub-allocator); entry count 0. On failure (or
// with no buckets asked for) the table has no buckets. Returns the table.
ChainedHashTable* InitHashTable(ChainedHashTable* table, uint32_t bucket_count,
                                int32_t load_percent);
// Empties every bucket; the entries are not touched.
void ClearHashTable(ChainedHashTable* table);
// Stores the hash in the entry and pushes it at the head of its bucket; grows the table when
// the count reaches the threshold. 0, or 1 when the table has no buckets.
int InsertHashEntry(ChainedHashTable* table, HashEntry* entry, uint32_t hash);
// The first entry of the hash's bucket that compare accepts (stored hashes not compared).
HashEntry* FindHashEntry(const ChainedHashTable* table, const void* key, HashCompareFn compare,
                         uint32_t hash);
// Unlinks and returns the first entry of the hash's bucket whose stored hash equals `hash` and
// that compare accepts; null when none.
HashEntry* RemoveHashEntry(ChainedHashTable* table, const void* key, HashCompareFn compare,
                           uint32_t hash);
// Calls visit for every entry, bucket by bucket and in chain order; stops at and returns the
// first non-zero result, else 0. The visitor must not insert or remove entries.
int ForEachHashEntry(const ChainedHashTable* table, HashVisitFn visit, void* user);
// Rehashes into 2n + 1 buckets; when that allocation fails nothing changes.
void GrowHashTable(ChainedHashTable* table);
// Frees the bucket array and leaves the table without buckets.
void ReleaseHashTable(ChainedHashTable* table);

// Sum of the byte values.
uint32_t SumBytes(const void* bytes, size_t length);
// Sum of the upper-cased byte values (the C library's case table).
uint32_t SumBytesNoCase(const void* bytes, size_t length);

struct ChainNode {
    uintptr_t word;  // free for the caller
    ChainNode* next;
};

using ChainCompareFn = int (*)(const void* key, const ChainNode* node);
using ChainVisitFn = int (*)(ChainNode* node, void* user);

// A zeroed array of `count` chain heads (sub-allocator) in *heads; 0, or 1 when memory is
// short. Freed with PoolFree.
int AllocChainTable(ChainNode*** heads, int32_t count);
void PushChainNode(ChainNode* node, ChainNode** heads, int32_t index);
// The first node of chain `index` that compare accepts; null when none.
ChainNode* FindChainNode(const void* key, ChainCompareFn compare, ChainNode** heads, int32_t index);
// Unlinks and returns the first node of chain `index` that compare accepts; null when none.
ChainNode* RemoveChainNode(ChainNode** heads, int32_t index, ChainCompareFn compare,
                           const void* key);
// Calls visit for every node of chains 0 to count - 1 in order; stops at and returns the first
// non-zero result, else 0.
int ForEachChainNode(ChainNode** heads, int32_t count, ChainVisitFn visit, void* user);

}  // namespace common
