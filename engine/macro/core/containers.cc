// Arrays and hash tables: element lookup and creation, growth, deletion, iteration, equality,
// deep copies and sorting.
//
// Arrays grow to the requested index plus half of it; hash tables grow fourfold when their
// element count passes the bucket count and drop elements left empty while rehashing. The hash
// samples the length and five bytes of the key. Freeing walks nested containers with a list
// of pending blocks; deep copies and equality recurse once per level, up to kMaxValueNesting.
#include "engine/macro/core/containers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/file_names.h"
#include "common/number_text.h"
#include "common/suballoc.h"
#include "engine/macro/core/decimal_number.h"
#include "engine/macro/core/operators.h"

namespace engine {

namespace {

// Bounds array capacities and hash bucket counts alike; a larger request is treated as a failed
// allocation.
constexpr int64_t kMostArraySlots = 0x1FFFFFFF;

// Capacity is the greatest usable index, not a slot count, hence the + 1: capacity 4 takes 8 + 5 *
// 4 = 28 bytes, and capacity -1 is a valid array without slots.
int64_t ArrayBytes(int64_t capacity) {
    return 8 + (capacity + 1) * 4;
}
int64_t HashBytes(int64_t buckets) {
    return int64_t(offsetof(HashTableBlock, buckets)) + buckets * int64_t(sizeof(HashNode*));
}

bool IsEmptyCell(ValueMemory* vm, int32_t cell) {
    return Cell(vm, cell).type == kCellEmpty;
}

// Makes the (already free) cell a container on the block; false when no payload slot.
bool Adopt(ValueMemory* vm, int32_t cell, int32_t type, void* block) {
    // The cell is written only once a slot is held. On failure the block still belongs to the
    // caller, who has to free it.
    int32_t slot = AddPayload(vm, block);
    if (slot == 0) return false;
    Cell(vm, cell) = ValueCell{type, slot};
    return true;
}

// The key's bytes are copied into the node behind its length, with one more byte for the closing
// NUL. The node takes over the cell on success only; after a null answer the caller still has to
// release it.
HashNode* NewNode(const char* key, int32_t length, int32_t cell) {
    auto* node = static_cast<HashNode*>(PoolAlloc(int64_t(sizeof(HashNode)) + length + 1));
    if (node == nullptr) return nullptr;
    node->next = nullptr;
    node->cell = cell;
    node->key.len = length;
    if (length > 0) std::memcpy(node->key.text(), key, size_t(length));
    node->key.text()[length] = '\0';
    return node;
}

HashNode* FindNode(const HashTableBlock* block, const char* key, int32_t length) {
    // An index, when there is one, answers alone and the chains are not walked, so an insertion or
    // removal must update both.
    if (block->index != nullptr) return IndexFindNode(block->index, key, length);
    for (HashNode* node = block->buckets[HashKey(block->bucket_count, key, length)];
         node != nullptr; node = node->next) {
        if (SameKey(node, key, length)) return node;
    }
    return nullptr;
}

// Grows the table of `cell` fourfold, dropping empty elements other than `keep`'s.
bool GrowHash(ValueMemory* vm, int32_t cell, const HashNode* keep) {
    auto* old = HashOf(vm, cell);
    int64_t buckets = int64_t(old->bucket_count) * 4;
    // A table of 2 buckets would get 8, which is under 9, so it takes the size of a new table
    // instead.
    if (buckets < 9) buckets = kNewHashBuckets;
    if (buckets > kMostArraySlots) return false;
    // The new block is allocated before any node moves. From here on nothing can fail halfway, so
    // a false answer means the old table is untouched.
    HashTableBlock* block = NewHashBlock(int32_t(buckets));
    if (block == nullptr) return false;
    for (int32_t b = 0; b < old->bucket_count; ++b) {
        for (HashNode* node = old->buckets[b]; node != nullptr;) {
            HashNode* next = node->next;
            // The element just added is still empty at this point; without the test for keep it
            // would be dropped before its caller could store a value in it.
            if (node != keep && (node->cell == 0 || IsEmptyCell(vm, node->cell))) {
                if (node->cell != 0) FreeCell(vm, node->cell);
                PoolFree(node);
            } else {
                // Nodes are relinked, not copied, so element cells and key addresses survive the
                // growth. Only the bucket changes, because the hash is taken modulo the new count.
                HashNode** head =
                    &block->buckets[HashKey(block->bucket_count, node->key.text(), node->key.len)];
                node->next = *head;
                *head = node;
                // Only survivors are counted, so the new count can be lower than the one that
                // caused the growth.
                ++block->count;
            }
            node = next;
        }
    }
    // The node last found goes over with the others unless it was dropped.
    block->last_found = old->last_found == keep ? old->last_found : nullptr;
    // The old index describes the old block and is not carried over; a new one is built below once
    // all nodes are in their chains.
    FreeHashIndex(old->index);
    PoolFree(old);
    // Without memory for an index the table still works, through its chains.
    if (block->bucket_count >= kIndexedBuckets) block->index = BuildHashIndex(block);
    SetPayloadBlock(vm, Cell(vm, cell).payload, block);
    return true;
}

}  // namespace

// Gives a table with empty chains and no index, whatever its size. A caller that fills a large one
// builds the index afterwards.
HashTableBlock* NewHashBlock(int32_t buckets) {
    auto* block = static_cast<HashTableBlock*>(PoolAlloc(HashBytes(buckets)));
    if (block == nullptr) return nullptr;
    block->count = 0;
    block->bucket_count = buckets;
    block->index = nullptr;
    block->last_found = nullptr;
    std::memset(block->buckets, 0, size_t(buckets) * sizeof(HashNode*));
    return block;
}

// Mixes the length with the bytes at the start, the quarter points and the end. For "a" (97) all
// five samples are the same byte: 4 * (256 + 85 * 97) + 97 = 34101, which is bucket 1 of 10.
// Chains are laid out by this result, so insertion, lookup and iteration must all use it with the
// table's own bucket count.
uint32_t HashKey(int32_t bucket_count, const char* key, int32_t length) {
    // An empty key has no bytes to sample and goes to bucket 0.
    if (length <= 0) return 0;
    // Going through uint8_t gives bytes above 127 the same hash whether or not char is signed.
    auto k = [&](int32_t i) { return uint32_t(uint8_t(key[i])); };
    uint32_t n = uint32_t(length);
    uint32_t h = 4 * (256 * n + 64 * k(0) + 16 * k(length / 4) + 4 * k(length / 2) +
                      k(int32_t(3 * int64_t(length) / 4))) +
                 k(length - 1);
    return h % uint32_t(bucket_count);
}

// Does not follow references: callers pass a cell that Deref has already resolved, and null means
// that it holds something other than an array.
ArrayBlock* ArrayOf(ValueMemory* vm, int32_t cell) {
    if (Cell(vm, cell).type != kCellArray) return nullptr;
    return static_cast<ArrayBlock*>(PayloadBlock(vm, Cell(vm, cell).payload));
}

// ---- Arrays ----------------------------------------------------------------------------------

// Index below 0: -3015 halts. A new array, or one that must grow past its capacity, may ask
// the large-array question first. Memory: -3002 reported. 0 after any failure.
int32_t GetArrayElement(ValueMemory* vm, int32_t cell, int32_t index) {
    cell = Deref(vm, cell);
    if (index < 0) {
        HaltValueError(vm, kErrInvalidArgument);
        return 0;
    }
    if (Cell(vm, cell).type != kCellArray) {
        if (!MayCreate(vm, &vm->large_array_threshold, kMsgLargeArrayWarning, index)) return 0;
        // A first index of 0 to 3 gets capacity 4; a larger one gets exactly its own index, and
        // the extra half is added only when the array grows later.
        int32_t capacity = index < 4 ? 4 : index;
        auto* block = static_cast<ArrayBlock*>(
            capacity > kMostArraySlots ? nullptr : PoolAlloc(ArrayBytes(capacity)));
        if (block == nullptr) return ReportValueError(vm, kErrInterpreterOutOfMemory), 0;
        block->last = 0;
        block->capacity = capacity;
        std::memset(block->slots, 0, size_t(capacity + 1) * 4);
        // The old value is given up only after the block was obtained. The cell then holds a plain
        // 0, so a failing Adopt leaves no reference to the freed payload.
        FreeCellPayload(vm, cell);
        Cell(vm, cell) = ValueCell{kCellInt, 0};
        if (!Adopt(vm, cell, kCellArray, block)) {
            PoolFree(block);
            return ReportValueError(vm, kErrInterpreterOutOfMemory), 0;
        }
    }
    ArrayBlock* block = ArrayOf(vm, cell);
    if (index > block->capacity) {
        if (!MayCreate(vm, &vm->large_array_threshold, kMsgLargeArrayWarning, index)) return 0;
        // Half of the index is added, rounded to the nearest whole: index 10 gives 10 + 550 / 100
        // = 15, index 5 gives 5 + 300 / 100 = 8.
        int64_t capacity = index + (int64_t(index) * 50 + 50) / 100;
        if (capacity < 4) capacity = 4;
        auto* grown = static_cast<ArrayBlock*>(
            capacity > kMostArraySlots ? nullptr : PoolRealloc(block, ArrayBytes(capacity)));
        if (grown == nullptr) return ReportValueError(vm, kErrInterpreterOutOfMemory), 0;
        // A slot that is not 0 is taken for a cell number, so the added slots must be cleared.
        // From capacity 10 to 15 these are slots 11 to 15.
        std::memset(grown->slots + grown->capacity + 1, 0, size_t(capacity - grown->capacity) * 4);
        grown->capacity = int32_t(capacity);
        // The reallocation may have moved the block, so the payload slot must point to the new
        // address before anything looks the array up again.
        SetPayloadBlock(vm, Cell(vm, cell).payload, grown);
        block = grown;
    }
    // Asking for an element creates it: an unused slot gets an empty cell that the caller can
    // assign to. Such a cell does not count in ArrayLength until it holds a value.
    if (block->slots[index] != 0) return block->slots[index];
    int32_t element = AllocCell(vm);
    if (element == 0) return ReportValueError(vm, kErrInterpreterOutOfMemory), 0;
    Cell(vm, element) = ValueCell{kCellEmpty, 0};
    block->slots[index] = element;
    if (index > block->last) block->last = index;
    return element;
}

// Looks an element up without creating it. A missing element, or an index out of range, is no
// error: the answer is 0 with *out at 0. A value that is not an array is reported, except an empty
// one when only_non_empty is set.
int FindArrayElement(ValueMemory* vm, int32_t value, int32_t index, bool only_non_empty,
                     int32_t* out) {
    value = Deref(vm, value);
    *out = 0;
    if (const ArrayBlock* block = ArrayOf(vm, value)) {
        if (index >= 0 && index <= block->last && block->slots[index] != 0 &&
            !(only_non_empty && IsEmptyCell(vm, block->slots[index]))) {
            *out = block->slots[index];
        }
        return 0;
    }
    if (IsEmptyCell(vm, value) && only_non_empty) return 0;
    return ReportValueError(vm, kErrInvalidArgument);
}

// Reads an element as an integer. An empty value or an index past the last non-empty element
// leaves the fallback; a negative index, a missing element inside the array or a value that is no
// integer halts and answers 1.
int ArrayIntElement(ValueMemory* vm, int32_t value, int32_t index, int32_t fallback, int32_t* out) {
    value = Deref(vm, value);
    *out = fallback;
    if (IsEmptyCell(vm, value)) return 0;
    const ArrayBlock* block = ArrayOf(vm, value);
    if (block == nullptr || index < 0) return HaltValueError(vm, kErrInvalidArgument), 1;
    if (index >= ArrayLength(vm, block)) return 0;
    if (block->slots[index] == 0) return HaltValueError(vm, kErrInvalidArgument), 1;
    int status = ValueToInt(vm, block->slots[index], out);
    if (status != 0) return HaltValueError(vm, status), 1;
    return 0;
}

// Walks down from last, which is only an upper bound because trailing elements may be empty. With
// values in slots 0 and 2 and an empty cell in slot 5, the length is 3.
int32_t ArrayLength(ValueMemory* vm, const ArrayBlock* block) {
    for (int32_t i = block->last; i >= 0; --i) {
        if (block->slots[i] != 0 && !IsEmptyCell(vm, block->slots[i])) return i + 1;
    }
    return 0;
}

int32_t ArrayLengthOf(ValueMemory* vm, int32_t value) {
    value = Deref(vm, value);
    if (const ArrayBlock* block = ArrayOf(vm, value)) return ArrayLength(vm, block);
    // An empty value counts as an array without elements.
    if (IsEmptyCell(vm, value)) return 0;
    return ReportValueError(vm, kErrInvalidArgument);
}

// Closes the gap by moving the later elements down. With last 9, index 3 and count 2, slots 3 and
// 4 are freed, slots 5 to 9 move to 3 to 7, slots 8 and 9 are cleared and last becomes 7.
void DeleteArrayElements(ValueMemory* vm, ArrayBlock* block, int32_t index, int32_t count) {
    int32_t m = block->last - index + 1;
    if (m <= 0 || index < 0 || count <= 0) return;
    // A count that reaches past the end is cut to what is there; deleting everything leaves last
    // at -1.
    if (count > m) count = m;
    for (int32_t i = index; i < index + count; ++i) {
        if (block->slots[i] != 0) FreeCell(vm, block->slots[i]);
        block->slots[i] = 0;
    }
    for (int32_t i = index + count; i <= block->last; ++i)
        block->slots[i - count] = block->slots[i];
    // The moved cells now stand in two slots each or next to cleared ones; clearing the tail
    // leaves every cell with one owner and keeps the slots beyond last at 0.
    for (int32_t i = block->last - count + 1; i <= block->last; ++i) block->slots[i] = 0;
    block->last -= count;
}

// Takes the index of the previous element, or a negative one to start, and skips missing and empty
// elements. At the end it answers 0 and leaves *index alone.
int32_t NextArrayElement(ValueMemory* vm, const ArrayBlock* block, int32_t* index) {
    for (int32_t i = *index < 0 ? 0 : *index + 1; i <= block->last; ++i) {
        if (block->slots[i] != 0 && !IsEmptyCell(vm, block->slots[i])) {
            *index = i;
            return block->slots[i];
        }
    }
    return 0;
}

// ---- Hash tables -----------------------------------------------------------------------------

// Memory: -3002 reported and 0 (a failed growth keeps the old buckets and the new element).
int32_t FindOrAddHashElement(ValueMemory* vm, int32_t cell, const char* key, int32_t length) {
    // A cell that is no hash table becomes one here and loses its former value, but only after the
    // new block has been allocated.
    cell = Deref(vm, cell);
    if (Cell(vm, cell).type != kCellHash) {
        HashTableBlock* block = NewHashBlock(kNewHashBuckets);
        if (block == nullptr) return ReportValueError(vm, kErrInterpreterOutOfMemory), 0;
        FreeCellPayload(vm, cell);
        Cell(vm, cell) = ValueCell{kCellInt, 0};
        if (!Adopt(vm, cell, kCellHash, block)) {
            PoolFree(block);
            return ReportValueError(vm, kErrInterpreterOutOfMemory), 0;
        }
    }
    HashTableBlock* block = HashOf(vm, cell);
    if (HashNode* node = FindNode(block, key, length)) {
        block->last_found = node;
        return node->cell;
    }
    int32_t element = AllocCell(vm);
    if (element == 0) return ReportValueError(vm, kErrInterpreterOutOfMemory), 0;
    Cell(vm, element) = ValueCell{kCellEmpty, 0};
    HashNode* node = NewNode(key, length, element);
    if (node == nullptr) {
        // The node never took the cell over, so it is given back here. It is still empty and has
        // no payload to free.
        ReleaseCellSlot(vm, element);
        return ReportValueError(vm, kErrInterpreterOutOfMemory), 0;
    }
    HashNode** head = &block->buckets[HashKey(block->bucket_count, key, length)];
    node->next = *head;
    *head = node;
    ++block->count;
    block->last_found = node;
    // The index must know the node before any growth, since a growth that fails goes on using the
    // old table and its index.
    if (block->index != nullptr) IndexAddNode(&block->index, node);
    // With 10 buckets the eleventh element triggers the growth, to 40 buckets. The new node is
    // passed as the one to keep.
    if (block->count > block->bucket_count && !GrowHash(vm, cell, node)) {
        return ReportValueError(vm, kErrInterpreterOutOfMemory), 0;
    }
    return element;
}

// The counterpart of FindArrayElement for keys: it never adds an element, and an absent key gives
// 0 with *out at 0.
int FindHashElement(ValueMemory* vm, int32_t value, const char* key, int32_t length,
                    bool only_non_empty, int32_t* out) {
    value = Deref(vm, value);
    *out = 0;
    if (const HashTableBlock* block = HashOf(vm, value)) {
        const HashNode* node = FindNode(block, key, length);
        if (node != nullptr && node->cell != 0 &&
            !(only_non_empty && IsEmptyCell(vm, node->cell))) {
            *out = node->cell;
        }
        return 0;
    }
    if (IsEmptyCell(vm, value) && only_non_empty) return 0;
    return ReportValueError(vm, kErrInvalidArgument);
}

void DeleteHashElement(ValueMemory* vm, HashTableBlock* block, const char* key, int32_t length) {
    // The remembered node may be the one about to be freed, so the pointer is dropped first.
    block->last_found = nullptr;
    // Walks the chain even when there is an index, because unlinking needs the pointer that leads
    // to the node.
    for (HashNode** link = &block->buckets[HashKey(block->bucket_count, key, length)];
         *link != nullptr; link = &(*link)->next) {
        if (!SameKey(*link, key, length)) continue;
        HashNode* node = *link;
        *link = node->next;
        // The node has to leave the index before its memory is freed, or a later lookup would
        // reach a dangling pointer.
        if (block->index != nullptr) IndexRemoveNode(block->index, node);
        if (node->cell != 0) FreeCell(vm, node->cell);
        PoolFree(node);
        --block->count;
        return;
    }
}

// Removes elements that have no value, so that count afterwards is the number of real elements.
// The bucket count stays as it is.
void PurgeEmptyHashElements(ValueMemory* vm, HashTableBlock* block) {
    block->last_found = nullptr;
    for (int32_t b = 0; b < block->bucket_count; ++b) {
        for (HashNode** link = &block->buckets[b]; *link != nullptr;) {
            HashNode* node = *link;
            if (node->cell != 0 && !IsEmptyCell(vm, node->cell)) {
                // The link moves on only past a node that stays; after a removal it already leads
                // to the next one.
                link = &node->next;
                continue;
            }
            *link = node->next;
            if (block->index != nullptr) IndexRemoveNode(block->index, node);
            if (node->cell != 0) FreeCell(vm, node->cell);
            PoolFree(node);
            --block->count;
        }
    }
}

// The walk keeps no state but the last key, so its order is that of the buckets and chains. A
// growth in between rearranges both, and the position of the key with them.
int32_t NextHashElement(ValueMemory* vm, const HashTableBlock* block, const lstr** out_key,
                        const char* key, int32_t length) {
    // After a key: the rest of its chain when it is still there, then the following buckets.
    int32_t bucket = 0;
    const HashNode* node = nullptr;
    if (key != nullptr) {
        const HashNode* found = FindNode(block, key, length);
        node = found != nullptr ? found->next : nullptr;
        // The key's own bucket is covered by the rest of its chain, so the search goes on with the
        // bucket after it. Without a key it starts at bucket 0.
        bucket = int32_t(HashKey(block->bucket_count, key, length)) + 1;
    }
    for (;;) {
        for (; node != nullptr; node = node->next) {
            if (node->cell != 0 && !IsEmptyCell(vm, node->cell)) {
                *out_key = &node->key;
                return node->cell;
            }
        }
        if (bucket >= block->bucket_count) return 0;
        node = block->buckets[bucket++];
    }
}

// ---- Freeing -------------------------------------------------------------------------------

namespace {

// A block already detached from its cell and payload slot; the type tells how to walk it.
struct PendingBlock {
    int32_t type;
    void* block;
};

// A list of container blocks still to free, so that freeing nested containers needs no
// recursion however deep they nest.
class FreeList {
  public:
    ~FreeList() { PoolFree(items_); }
    bool Push(PendingBlock item) {
        if (count_ == capacity_) {
            int32_t grown = capacity_ == 0 ? 16 : capacity_ * 2;
            auto* items = static_cast<PendingBlock*>(
                PoolRealloc(items_, int64_t(grown) * int64_t(sizeof(PendingBlock))));
            // A failed reallocation leaves the old items in place, so the list stays usable and
            // only this item is refused.
            if (items == nullptr) return false;
            items_ = items;
            capacity_ = grown;
        }
        items_[count_++] = item;
        return true;
    }
    bool Pop(PendingBlock* item) {
        if (count_ == 0) return false;
        *item = items_[--count_];
        return true;
    }

  private:
    PendingBlock* items_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

// Frees one element cell; a container element's block joins the list instead of being walked
// here (or, when the list cannot grow, is freed on the spot).
void FreeElement(ValueMemory* vm, int32_t cell, FreeList* pending) {
    ValueCell& value = Cell(vm, cell);
    if (value.type == kCellArray || value.type == kCellHash) {
        PendingBlock item{value.type, PayloadBlock(vm, value.payload)};
        // The block is detached before the cell is freed. FreeCell then sees a plain integer and
        // does not descend into the container itself.
        RemovePayload(vm, value.payload);
        value = ValueCell{kCellInt, 0};
        if (!pending->Push(item)) FreeContainerBlock(vm, item.type, item.block);
    }
    FreeCell(vm, cell);
}

}  // namespace

// Takes ownership of the block, whose payload slot the caller must already have given up. Nested
// containers are queued by FreeElement and taken from the list until it is empty.
void FreeContainerBlock(ValueMemory* vm, int32_t type, void* block) {
    FreeList pending;
    PendingBlock item{type, block};
    do {
        if (item.type == kCellArray) {
            auto* array = static_cast<ArrayBlock*>(item.block);
            // Slots beyond last are 0 by the rule the other array functions keep, so the walk can
            // stop there.
            for (int32_t i = 0; i <= array->last; ++i) {
                if (array->slots[i] != 0) FreeElement(vm, array->slots[i], &pending);
            }
        } else {
            auto* table = static_cast<HashTableBlock*>(item.block);
            FreeHashIndex(table->index);
            for (int32_t b = 0; b < table->bucket_count; ++b) {
                for (HashNode* node = table->buckets[b]; node != nullptr;) {
                    // The next pointer is read first, because the node is freed within the loop.
                    HashNode* next = node->next;
                    if (node->cell != 0) FreeElement(vm, node->cell, &pending);
                    PoolFree(node);
                    node = next;
                }
            }
        }
        PoolFree(item.block);
    } while (pending.Pop(&item));
}

// ---- Iteration -------------------------------------------------------------------------------

int32_t NextElementStep(ValueMemory* vm, int32_t container, int32_t iterator) {
    container = Deref(vm, container);
    iterator = Deref(vm, iterator);
    bool from_start = IsEmptyCell(vm, iterator);
    if (const ArrayBlock* block = ArrayOf(vm, container)) {
        int32_t index = -1;
        if (!from_start) {
            int status = ValueToInt(vm, iterator, &index);
            if (status != 0) return HaltValueError(vm, status), 0;
        }
        int32_t element = NextArrayElement(vm, block, &index);
        if (element != 0) {
            SetCellInt(vm, iterator, index);
        } else {
            // Emptying the iterator marks the end, and also means that a further step starts over.
            SetCellEmpty(vm, iterator);
        }
        return element;
    }
    if (const HashTableBlock* block = HashOf(vm, container)) {
        const lstr* key = nullptr;
        LstrBuf<16> buffer;
        if (!from_start) {
            int status = ValueToText(vm, iterator, &key, &buffer);
            if (status != 0) return HaltValueError(vm, status), 0;
        }
        const lstr* found = nullptr;
        int32_t element =
            NextHashElement(vm, block, &found, key ? key->text() : nullptr, key ? key->len : 0);
        if (element != 0) {
            AssignLstr(vm, iterator, found);
        } else {
            SetCellEmpty(vm, iterator);
        }
        return element;
    }
    // An empty container is walked as one without elements; any other value that is no container
    // halts.
    if (IsEmptyCell(vm, container)) {
        SetCellEmpty(vm, iterator);
        return 0;
    }
    HaltValueError(vm, kErrInvalidArgument);
    return 0;
}

// ---- Equality and copies ---------------------------------------------------------------------

int ArraysEqual(ValueMemory* vm, int32_t a, int32_t b) {
    const ArrayBlock* x = ArrayOf(vm, a);
    const ArrayBlock* y = ArrayOf(vm, b);
    int32_t length = ArrayLength(vm, x);
    if (length != ArrayLength(vm, y)) return 0;
    for (int32_t i = 0; i < length; ++i) {
        int32_t p = x->slots[i];
        int32_t q = y->slots[i];
        bool p_empty = p == 0 || IsEmptyCell(vm, p);
        bool q_empty = q == 0 || IsEmptyCell(vm, q);
        if (p_empty && q_empty) continue;
        if (p_empty != q_empty || !ValuesEqual(vm, p, q)) return 0;
        // A nested comparison may have purged hash tables, never these arrays' slots.
        x = ArrayOf(vm, a);
        y = ArrayOf(vm, b);
    }
    return 1;
}

int HashTablesEqual(ValueMemory* vm, int32_t a, int32_t b) {
    HashTableBlock* x = HashOf(vm, a);
    HashTableBlock* y = HashOf(vm, b);
    // Purging first makes the counts comparable. Keys are unique within a table, so with equal
    // counts it is enough to find each element of x in y.
    PurgeEmptyHashElements(vm, x);
    PurgeEmptyHashElements(vm, y);
    if (x->count != y->count) return 0;
    for (int32_t bucket = 0; bucket < x->bucket_count; ++bucket) {
        for (const HashNode* node = x->buckets[bucket]; node != nullptr; node = node->next) {
            const HashNode* other = FindNode(y, node->key.text(), node->key.len);
            if (other == nullptr || !ValuesEqual(vm, node->cell, other->cell)) return 0;
        }
    }
    return 1;
}

// The destination is overwritten without being freed, so it must hold no payload on entry. After a
// failure past Adopt it owns a partial copy that is still a valid array.
int CopyArrayDeep(ValueMemory* vm, int32_t destination, int32_t source) {
    int32_t length = ArrayLength(vm, ArrayOf(vm, source));
    Cell(vm, destination) = ValueCell{kCellInt, 0};
    // The copy is cut to the length without spare room. An empty source gives capacity -1 and last
    // -1, and GetArrayElement then grows it at the first index used.
    auto* block = static_cast<ArrayBlock*>(PoolAlloc(ArrayBytes(int64_t(length) - 1)));
    if (block == nullptr || !Adopt(vm, destination, kCellArray, block)) {
        PoolFree(block);
        return HaltValueError(vm, kErrInterpreterOutOfMemory);
    }
    block->last = length - 1;
    block->capacity = length - 1;
    if (length > 0) std::memset(block->slots, 0, size_t(length) * 4);
    for (int32_t i = 0; i < length; ++i) {
        int32_t element = ArrayOf(vm, source)->slots[i];
        // Empty elements are not copied; their slots stay 0, which reads the same in lengths and
        // comparisons.
        if (element == 0 || IsEmptyCell(vm, element)) continue;
        int32_t copy = AllocCell(vm);
        if (copy == 0) {
            return HaltValueError(vm, kErrInterpreterOutOfMemory);
        }
        // The cell gets a defined value first, so that it can be freed if the nested copy fails.
        Cell(vm, copy) = ValueCell{kCellInt, 0};
        int status = CopyValueDeep(vm, copy, element);
        if (status != 0) {
            FreeCell(vm, copy);
            return status;
        }
        // Stored only when complete; until then the copy is not reachable from the destination and
        // has to be freed separately.
        block->slots[i] = copy;
    }
    return 0;
}

// Follows the same rules as CopyArrayDeep: the destination holds no payload on entry, and keeps
// the partial table after a later failure.
int CopyHashDeep(ValueMemory* vm, int32_t destination, int32_t source) {
    int32_t buckets = HashOf(vm, source)->bucket_count;
    Cell(vm, destination) = ValueCell{kCellInt, 0};
    // With the same bucket count each key keeps its bucket, so nodes go straight into chain b
    // without being hashed again.
    HashTableBlock* block = NewHashBlock(buckets);
    if (block == nullptr || !Adopt(vm, destination, kCellHash, block)) {
        PoolFree(block);
        return HaltValueError(vm, kErrInterpreterOutOfMemory);
    }
    for (int32_t b = 0; b < buckets; ++b) {
        for (const HashNode* node = HashOf(vm, source)->buckets[b]; node != nullptr;
             node = node->next) {
            if (node->cell == 0 || IsEmptyCell(vm, node->cell)) continue;
            int32_t copy = AllocCell(vm);
            if (copy == 0) {
                return HaltValueError(vm, kErrInterpreterOutOfMemory);
            }
            Cell(vm, copy) = ValueCell{kCellInt, 0};
            int status = CopyValueDeep(vm, copy, node->cell);
            if (status != 0) {
                FreeCell(vm, copy);
                return status;
            }
            HashNode* fresh = NewNode(node->key.text(), node->key.len, copy);
            if (fresh == nullptr) {
                FreeCell(vm, copy);
                return HaltValueError(vm, kErrInterpreterOutOfMemory);
            }
            fresh->next = block->buckets[b];
            block->buckets[b] = fresh;
            ++block->count;
        }
    }
    // Built once after all nodes are linked, so the loop above need not maintain it.
    if (block->bucket_count >= kIndexedBuckets) block->index = BuildHashIndex(block);
    return 0;
}

// ---- Sorting ---------------------------------------------------------------------------------

namespace {

enum class SortOrder { kText, kNumeric, kFileNames };

// The position is the element's place before sorting. It finds the text in views, which does not
// move with the items, and decides between equal elements.
struct SortItem {
    int32_t cell;
    int32_t position;
};

// Compares the common length first, then lets the shorter text come first: "ab" against "abc" is
// equal over 2 bytes and gives -1.
int CompareTexts(const lstr* a, const lstr* b, bool no_case) {
    int32_t n = a->len < b->len ? a->len : b->len;
    int result = no_case ? CompareBytesNoCase(a->text(), b->text(), n)
                         : std::memcmp(a->text(), b->text(), size_t(n));
    if (result != 0) return result;
    return a->len < b->len ? -1 : a->len > b->len ? 1 : 0;
}

}  // namespace

// Options "DINF": D descending, I without regard to case, N as decimal numbers, F as file names
// (F wins over N). Every element of the range must exist and be a string or an integer (else
// -3015 reported); in numeric order a string that is no number halts with -3009. Equal
// elements keep their slot order; descending reverses every result, ties included.
int SortArray(ValueMemory* vm, int32_t array, int32_t bits, int32_t start, int32_t count) {
    if (bits < 0 || start < 0) {
        return ReportValueError(vm, kErrInvalidArgument);
    }
    array = Deref(vm, array);
    if (IsEmptyCell(vm, array)) return 0;
    ArrayBlock* block = ArrayOf(vm, array);
    if (block == nullptr) return ReportValueError(vm, kErrInvalidArgument);
    // A negative count means up to the end. With length 10 and start 4, count -1 sorts 6 elements
    // and count 3 sorts 3; a start at or past the end sorts nothing.
    int32_t m = ArrayLength(vm, block) - start;
    if (count >= 0 && count < m) m = count;
    if (m < 1) return 0;
    auto* items = static_cast<SortItem*>(PoolAlloc(int64_t(m) * int64_t(sizeof(SortItem))));
    // Each element's text, converted up front: integers as their decimal text.
    auto* texts = static_cast<LstrBuf<16>*>(PoolAlloc(int64_t(m) * int64_t(sizeof(LstrBuf<16>))));
    auto* views = static_cast<const lstr**>(PoolAlloc(int64_t(m) * int64_t(sizeof(lstr*))));
    if (items == nullptr || texts == nullptr || views == nullptr) {
        PoolFree(items);
        PoolFree(texts);
        PoolFree(views);
        return ReportValueError(vm, kErrInterpreterOutOfMemory);
    }
    const SortOrder order = (bits & kArraySortFileNames) ? SortOrder::kFileNames
                            : (bits & kArraySortNumeric) ? SortOrder::kNumeric
                                                         : SortOrder::kText;
    int status = 0;
    for (int32_t i = 0; i < m && status == 0; ++i) {
        int32_t cell = block->slots[start + i];
        // A missing element gets a type that fails the test below, so cell 0 is never looked at.
        int32_t type = cell == 0 ? kCellDeleted : Cell(vm, cell).type;
        if (type != kCellString && type != kCellInt) {
            status = ReportValueError(vm, kErrInvalidArgument);
            break;
        }
        items[i] = SortItem{cell, i};
        ValueToText(vm, cell, &views[i], &texts[i]);
        // Strings are checked as numbers before the sort starts, since the comparison itself has
        // no way to report one that is not.
        if (order == SortOrder::kNumeric && type == kCellString) {
            DecimalNumber number;
            int32_t room = 0;
            if (ValueToDecimal(vm, cell, &number, kDecimalPrecision, &room) ==
                kErrInvalidNumberArgument) {
                HaltValueError(vm, kErrInvalidNumberArgument);
                status = kErrInvalidNumberArgument;
            }
        }
    }
    if (status == 0) {
        // Regard to case matters only in text order; the file name and numeric comparisons do not
        // receive this setting.
        bool no_case = bits & kArraySortNoCase;
        bool descending = bits & kArraySortDescending;
        auto compare = [&](const SortItem& a, const SortItem& b) -> int {
            switch (order) {
                case SortOrder::kFileNames:
                    return ComparePaths(views[a.position]->view(), views[b.position]->view());
                case SortOrder::kNumeric: {
                    DecimalResult result;
                    DecimalText scratch;
                    AddSubCompareValues(vm, &result, a.cell, b.cell, scratch, kDecimalCompare);
                    return result.value;
                }
                case SortOrder::kText:
                    break;
            }
            return CompareTexts(views[a.position], views[b.position], no_case);
        };
        std::sort(items, items + m, [&](const SortItem& a, const SortItem& b) {
            int result = compare(a, b);
            if (result == 0) result = a.position < b.position ? -1 : 1;
            return descending ? result > 0 : result < 0;
        });
        // Only the cell numbers change places, so no value is copied or freed. This runs after
        // every element has passed the checks, and a rejected array keeps its order.
        for (int32_t i = 0; i < m; ++i) block->slots[start + i] = items[i].cell;
    }
    PoolFree(items);
    PoolFree(texts);
    PoolFree(views);
    return status;
}

}  // namespace engine
