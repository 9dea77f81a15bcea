// Arrays and hash tables: the two container values. Elements are ordinary cells, so a
// container may hold containers; containers come into being on the first subscripted write.
//
// ArrayBlock (sub-allocator; reached through the payload table):
//
//   offset  size              meaning
//   0       4                 last index: highest index created by subscripting (0 when new)
//   4       4                 capacity: highest index that fits without growing
//   8       4 * (capacity+1)  cell index of each element, 0 when absent
//
// Length: 1 + the highest index, from the last index down, whose element exists and is not
// empty; absent and empty elements are equivalent everywhere.
//
// HashTableBlock (sub-allocator): i32 element count, i32 bucket count, the table's lookup
// index (hash_index.h; null for small tables), the node an element look-up last found or
// added, then the bucket heads (native node pointers; a new table has 10 buckets). HashNode (sub-allocator): next node,
// cell index of the element, then the key as an lstr and a NUL. Keys are bytes compared
// exactly; new nodes go to the head of their chain.
#pragma once

#include <cstdint>

#include "engine/macro/core/hash_index.h"
#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct ArrayBlock {
    int32_t last;
    int32_t capacity;
    int32_t slots[1];  // capacity + 1 of them
};

struct HashNode {
    HashNode* next;
    int32_t cell;
    lstr key;  // followed by the key bytes and a NUL
};

// Whether the node's key is these bytes.
inline bool SameKey(const HashNode* node, const char* key, int32_t length) {
    return node->key.len == length && SameKeyBytes(node->key.text(), key, length);
}

struct HashTableBlock {
    int32_t count;
    int32_t bucket_count;
    // Tables grown to kIndexedBuckets buckets find their keys through an index; it is rebuilt
    // whenever the table is rehashed, and a table whose index could not grow goes without one
    // until then.
    HashIndex* index;
    // A macro usually names the same element several times running (reads it, then writes
    // it): the look-up tries this node's key first. Null, or a node of the table: every
    // removal of nodes clears it.
    HashNode* last_found;
    HashNode* buckets[1];  // bucket_count of them
};

inline constexpr int32_t kNewHashBuckets = 10;
inline constexpr int32_t kIndexedBuckets = 2560;

uint32_t HashKey(int32_t bucket_count, const char* key, int32_t length);
// An empty table of the given bucket count (nothing indexed, nothing found yet); null when
// memory is short.
HashTableBlock* NewHashBlock(int32_t buckets);

ArrayBlock* ArrayOf(ValueMemory* vm, int32_t cell);  // null unless an array
// Null unless a hash table. Inline: every element look-up starts here.
inline HashTableBlock* HashOf(ValueMemory* vm, int32_t cell) {
    if (Cell(vm, cell).type != kCellHash) return nullptr;
    return static_cast<HashTableBlock*>(PayloadBlock(vm, Cell(vm, cell).payload));
}

// Element cells (0 for none; reporting as noted in the .cc).
int32_t GetArrayElement(ValueMemory* vm, int32_t cell, int32_t index);
int FindArrayElement(ValueMemory* vm, int32_t value, int32_t index, bool only_non_empty,
                     int32_t* out);
// The element of the key in the hash table of `cell` (references followed), made empty when
// new; a cell that is no hash table becomes an empty one first.
int32_t FindOrAddHashElement(ValueMemory* vm, int32_t cell, const char* key, int32_t length);
// The same. Inline: a macro names the same element several times running (reads it, then
// writes it), and that look-up is a comparison with the node found last.
inline int32_t GetHashElement(ValueMemory* vm, int32_t cell, const char* key, int32_t length) {
    cell = Deref(vm, cell);
    if (const HashTableBlock* block = HashOf(vm, cell)) {
        const HashNode* last = block->last_found;
        if (last != nullptr && SameKey(last, key, length)) return last->cell;
    }
    return FindOrAddHashElement(vm, cell, key, length);
}
int FindHashElement(ValueMemory* vm, int32_t value, const char* key, int32_t length,
                    bool only_non_empty, int32_t* out);

int32_t ArrayLength(ValueMemory* vm, const ArrayBlock* block);
// Array: its length; empty: 0; else -3015 reported and returned.
int32_t ArrayLengthOf(ValueMemory* vm, int32_t value);
void DeleteArrayElements(ValueMemory* vm, ArrayBlock* block, int32_t index, int32_t count);
void DeleteHashElement(ValueMemory* vm, HashTableBlock* block, const char* key, int32_t length);
void PurgeEmptyHashElements(ValueMemory* vm, HashTableBlock* block);
// Next existing, non-empty element after *index (below 0: from the start); 0 when none.
int32_t NextArrayElement(ValueMemory* vm, const ArrayBlock* block, int32_t* index);
// Next existing, non-empty element after the key (null: from the start); its key in *out_key.
int32_t NextHashElement(ValueMemory* vm, const HashTableBlock* block, const lstr** out_key,
                        const char* key, int32_t length);
// One step of the iteration protocol: the next element's cell (the iterator set to its index
// or key), or 0 with the iterator set empty. Other containers halt with -3015.
int32_t NextElementStep(ValueMemory* vm, int32_t container, int32_t iterator);

// Container equality (called by ValuesEqual); purges empty hash elements of both tables.
int ArraysEqual(ValueMemory* vm, int32_t a, int32_t b);
int HashTablesEqual(ValueMemory* vm, int32_t a, int32_t b);
// Deep copies into a destination that is already free (called by CopyValueDeep).
int CopyArrayDeep(ValueMemory* vm, int32_t destination, int32_t source);
int CopyHashDeep(ValueMemory* vm, int32_t destination, int32_t source);
// Frees an array or hash-table block (already detached from its cell) with every element cell,
// nested containers included, without recursing per level (called by FreeCellPayload).
void FreeContainerBlock(ValueMemory* vm, int32_t type, void* block);

// Sort option bits over the alphabet "DINF".
inline constexpr const char* kSortOptions = "DINF";
inline constexpr int32_t kArraySortDescending = 1, kArraySortNoCase = 2, kArraySortNumeric = 4,
                         kArraySortFileNames = 8;
// Sorts elements [start, start + count) of the array (count < 0: to the end). 0, or the error
// reported.
int SortArray(ValueMemory* vm, int32_t array, int32_t options, int32_t start, int32_t count);

}  // namespace engine
