// A lookup index over a large hash table's nodes. The table's own hash samples five bytes and
// the length of a key, so keys that differ elsewhere (numbered keys: "1000", "1100", ...)
// share buckets, and a table of many such keys has chains of hundreds of nodes. The chains
// stay exactly as they are, since iteration walks them in bucket and chain order; the index
// only finds nodes, by a hash of the whole key, in about one probe.
//
// Open addressing with linear probing. Each slot is one word: 0 empty, 1 a removed node
// (probes pass over it), else a node's address in the low 48 bits and 16 bits of its key's
// hash above them, so most probes that miss never touch a node. The capacity is a power of
// two; the index holds at most three quarters of it in nodes and removed slots.
//
// Invariant: while a table has an index, the index holds exactly the table's nodes. Every
// change of a table's chains goes through the containers code, which keeps it so.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct HashNode;
struct HashTableBlock;

struct HashIndex {
    uint64_t mask;      // capacity - 1
    uint64_t used;      // slots holding a node
    uint64_t removed;   // slots of removed nodes
    uint64_t slots[1];  // capacity of them
};

// An index over every node of the table; null when memory is short.
HashIndex* BuildHashIndex(const HashTableBlock* block);
void FreeHashIndex(HashIndex* index);
// The node whose key is these bytes, or null.
HashNode* IndexFindNode(const HashIndex* index, const char* key, int32_t length);
// Adds a node whose key is not in the index yet; the index may move. False when the index had
// to grow and could not: it is then freed and *index is null.
bool IndexAddNode(HashIndex** index, HashNode* node);
// Takes a node that the index holds out of it.
void IndexRemoveNode(HashIndex* index, const HashNode* node);

// The 4 or 8 key bytes at p, read at any alignment.
inline uint32_t LoadKey4(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline uint64_t LoadKey8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether n bytes at a and b are the same. Keys are mostly short words: up to 16 bytes are
// compared with two overlapping loads from each end, never reading outside the n bytes.
inline bool SameKeyBytes(const char* a, const char* b, int32_t n) {
    if (n >= 8) {
        if (n > 16) return std::memcmp(a, b, size_t(n)) == 0;
        return ((LoadKey8(a) ^ LoadKey8(b)) | (LoadKey8(a + n - 8) ^ LoadKey8(b + n - 8))) == 0;
    }
    if (n >= 4)
        return ((LoadKey4(a) ^ LoadKey4(b)) | (LoadKey4(a + n - 4) ^ LoadKey4(b + n - 4))) == 0;
    for (int32_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace engine
