/*
 * Links caller-owned entries into chains, in two forms: a table that grows with its entry count,
 * and a plain array of chain heads whose size the caller keeps. Entries are never allocated or
 * freed here; only the bucket and head arrays are. The caller computes the hash, for instance with
 * one of the byte sums, and must pass the same value for insertion, lookup and removal. Each table
 * entry stores its hash, so growth can redistribute entries without seeing their keys.
 */
#include "common/hash_table.h"

#include <cstring>

#include "common/chars.h"
#include "common/suballoc.h"

namespace common {

namespace {

// The product is made in 64 bits and the result rounds down: 7 buckets at 75 percent give 5.
int32_t Threshold(uint32_t buckets, int32_t load_percent) {
    const int64_t t = int64_t(buckets) * load_percent / 100;
    return t > INT32_MAX ? INT32_MAX : int32_t(t);
}

HashEntry** ZeroedBuckets(uint64_t count) {
    if (count == 0 || count > uint64_t(INT32_MAX) / sizeof(HashEntry*)) return nullptr;
    auto** buckets = static_cast<HashEntry**>(PoolAlloc(int64_t(count * sizeof(HashEntry*))));
    if (buckets) std::memset(buckets, 0, size_t(count) * sizeof(HashEntry*));
    return buckets;
}

}  // namespace

// When the allocation fails the bucket count is 0, which makes later insertions return 1 and
// lookups return null. Old buckets are not freed, so a table in use must be released first.
ChainedHashTable* InitHashTable(ChainedHashTable* table, uint32_t bucket_count,
                                int32_t load_percent) {
    table->buckets = ZeroedBuckets(bucket_count);
    table->bucket_count = table->buckets ? bucket_count : 0;
    table->entry_count = 0;
    table->load_percent = load_percent;
    table->threshold = Threshold(table->bucket_count, load_percent);
    return table;
}

// Only unlinks: the entries remain the caller's, and the bucket count and threshold stay as they
// were.
void ClearHashTable(ChainedHashTable* table) {
    if (table->buckets) std::memset(table->buckets, 0, table->bucket_count * sizeof(HashEntry*));
    table->entry_count = 0;
}

// Duplicates are not looked for; a new entry goes in front of older ones in its bucket.
int InsertHashEntry(ChainedHashTable* table, HashEntry* entry, uint32_t hash) {
    if (!table->bucket_count) return 1;
    entry->hash = hash;
    HashEntry*& head = table->buckets[hash % table->bucket_count];
    entry->next = head;
    head = entry;
    // A growth that fails is not an error: the entry is already linked, and the chains just get
    // longer.
    if (++table->entry_count >= table->threshold) GrowHashTable(table);
    return 0;
}

HashEntry* FindHashEntry(const ChainedHashTable* table, const void* key, HashCompareFn compare,
                         uint32_t hash) {
    if (!table->bucket_count) return nullptr;
    for (HashEntry* e = table->buckets[hash % table->bucket_count]; e; e = e->next) {
        // The stored hash is not consulted, so `compare` alone must tell apart the entries sharing
        // a bucket.
        if (compare(key, e)) return e;
    }
    return nullptr;
}

HashEntry* RemoveHashEntry(ChainedHashTable* table, const void* key, HashCompareFn compare,
                           uint32_t hash) {
    if (!table->bucket_count) return nullptr;
    // `link` points at the pointer that leads to the entry, so the head and inner entries are
    // unlinked in the same way.
    for (HashEntry** link = &table->buckets[hash % table->bucket_count]; *link;
         link = &(*link)->next) {
        HashEntry* e = *link;
        if (e->hash == hash && compare(key, e)) {
            *link = e->next;
            --table->entry_count;
            return e;
        }
    }
    return nullptr;
}

int ForEachHashEntry(const ChainedHashTable* table, HashVisitFn visit, void* user) {
    for (uint32_t b = 0; b < table->bucket_count; ++b) {
        for (HashEntry* e = table->buckets[b]; e;) {
            // Read before the visit, so the visitor may free the entry, provided the table is then
            // cleared or released before further use.
            HashEntry* next = e->next;
            if (const int rc = visit(e, user)) return rc;
            e = next;
        }
    }
    return 0;
}

void GrowHashTable(ChainedHashTable* table) {
    // 7 buckets become 15, then 31. When the new array is refused, the old one stays in use
    // unchanged.
    const uint64_t count = uint64_t(table->bucket_count) * 2 + 1;
    if (count > UINT32_MAX) return;
    HashEntry** buckets = ZeroedBuckets(count);
    if (!buckets) return;
    // Last bucket first, each chain in order, every entry pushed at its new head.
    for (uint32_t b = table->bucket_count; b-- > 0;) {
        for (HashEntry* e = table->buckets[b]; e;) {
            HashEntry* next = e->next;
            // Pushing at the head reverses entries of equal hash, so which of two duplicates is
            // found first changes with a growth.
            HashEntry*& head = buckets[e->hash % count];
            e->next = head;
            head = e;
            e = next;
        }
    }
    PoolFree(table->buckets);
    table->buckets = buckets;
    table->bucket_count = uint32_t(count);
    table->threshold = Threshold(table->bucket_count, table->load_percent);
}

// The entries are not freed. With a bucket count of 0 the table refuses insertions until it is
// initialised again.
void ReleaseHashTable(ChainedHashTable* table) {
    PoolFree(table->buckets);
    table->buckets = nullptr;
    table->bucket_count = 0;
    table->entry_count = 0;
    table->threshold = 0;
}

// The order of bytes does not count: "ab" and "ba" both give 97 + 98 = 195. Long input wraps
// modulo 2^32.
uint32_t SumBytes(const void* bytes, size_t length) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum += b[i];
    return sum;
}

// Bytes that UpperByte maps to the same value add the same amount, so this sum belongs with a
// compare function that ignores case likewise.
uint32_t SumBytesNoCase(const void* bytes, size_t length) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum += uint32_t(UpperByte(b[i]));
    return sum;
}

// On failure returns 1 and leaves `*heads` as it was.
int AllocChainTable(ChainNode*** heads, int32_t count) {
    if (count < 0) return 1;
    auto** array = static_cast<ChainNode**>(PoolAlloc(int64_t(count) * sizeof(ChainNode*)));
    if (!array) return 1;
    std::memset(array, 0, size_t(count) * sizeof(ChainNode*));
    *heads = array;
    return 0;
}

// The array carries no size, so the caller must keep `index` below the count it was allocated
// with; the same holds for finding and removing.
void PushChainNode(ChainNode* node, ChainNode** heads, int32_t index) {
    node->next = heads[index];
    heads[index] = node;
}

ChainNode* FindChainNode(const void* key, ChainCompareFn compare, ChainNode** heads,
                         int32_t index) {
    for (ChainNode* n = heads[index]; n; n = n->next) {
        if (compare(key, n)) return n;
    }
    return nullptr;
}

// Removes just the first match, which is the one pushed last; an older duplicate stays linked.
ChainNode* RemoveChainNode(ChainNode** heads, int32_t index, ChainCompareFn compare,
                           const void* key) {
    for (ChainNode** link = &heads[index]; *link; link = &(*link)->next) {
        ChainNode* n = *link;
        if (compare(key, n)) {
            *link = n->next;
            return n;
        }
    }
    return nullptr;
}

int ForEachChainNode(ChainNode** heads, int32_t count, ChainVisitFn visit, void* user) {
    for (int32_t i = 0; i < count; ++i) {
        for (ChainNode* n = heads[i]; n;) {
            // Saved first because the visitor may free or relink the node; a nonzero result stops
            // the walk and is passed on.
            ChainNode* next = n->next;
            if (const int rc = visit(n, user)) return rc;
            n = next;
        }
    }
    return 0;
}

}  // namespace common
