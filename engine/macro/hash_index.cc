/*
 * Keeps an open-addressing index over the nodes of a chained hash table, so a key is found without
 * walking its bucket. Each slot is one 64-bit word: the node's address in the low 48 bits and the
 * top 16 bits of the key's hash above it. Building, adding and rebuilding go through Place, while
 * lookup and removal walk the same linear probe sequence, starting from the hash's low bits and
 * giving up at an empty slot. The index points to nodes but does not own them, so freeing it
 * leaves them untouched.
 */
#include "engine/macro/hash_index.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "engine/macro/containers.h"

namespace {

constexpr uint64_t kEmpty = 0;
constexpr uint64_t kRemoved = 1;
constexpr int kTagShift = 48;
constexpr uint64_t kAddressMask = (uint64_t(1) << kTagShift) - 1;
constexpr uint64_t kSmallestCapacity = 64;

uint64_t KeyHash(const char* key, int32_t length) {
    return std::hash<std::string_view>{}(std::string_view(key, size_t(length)));
}

uint64_t Tag(uint64_t hash) {
    return hash >> kTagShift;
}

// Whether the node's address leaves the tag bits free (user addresses do on this platform
// unless a program asks for the highest ones).
bool Indexable(const HashNode* node) {
    return (reinterpret_cast<uintptr_t>(node) & ~kAddressMask) == 0;
}

uint64_t SlotWord(const HashNode* node, uint64_t hash) {
    return Tag(hash) << kTagShift | reinterpret_cast<uintptr_t>(node);
}

HashNode* SlotNode(uint64_t word) {
    return reinterpret_cast<HashNode*>(word & kAddressMask);
}

bool KeyIs(const HashNode* node, const char* key, int32_t length) {
    return node->key.len == length && std::string_view(node->key.text(), size_t(length)) ==
                                          std::string_view(key, size_t(length));
}

// Room for `count` nodes at most half full.
uint64_t CapacityFor(int64_t count) {
    // 32 nodes give 64 slots, and 33 give bit_ceil(66) = 128.
    return std::bit_ceil(std::max<uint64_t>(kSmallestCapacity, uint64_t(count) * 2));
}

HashIndex* NewIndex(uint64_t capacity) {
    const size_t bytes = sizeof(HashIndex) + (capacity - 1) * sizeof(uint64_t);
    // Zeroed memory makes every slot kEmpty and starts both counters at 0.
    auto* index = static_cast<HashIndex*>(std::calloc(1, bytes));
    if (index != nullptr) index->mask = capacity - 1;
    return index;
}

// Puts a node into the first free slot of its probe sequence (no removed slots are reused
// here: the caller counts them).
void Place(HashIndex* index, HashNode* node) {
    const uint64_t hash = KeyHash(node->key.text(), node->key.len);
    uint64_t i = hash & index->mask;
    while (index->slots[i] != kEmpty) i = (i + 1) & index->mask;
    index->slots[i] = SlotWord(node, hash);
    ++index->used;
}

}  // namespace

HashIndex* BuildHashIndex(const HashTableBlock* block) {
    HashIndex* index = NewIndex(CapacityFor(block->count));
    if (index == nullptr) return nullptr;
    for (int32_t b = 0; b < block->bucket_count; ++b) {
        for (HashNode* node = block->buckets[b]; node != nullptr; node = node->next) {
            if (!Indexable(node)) return FreeHashIndex(index), nullptr;
            Place(index, node);
        }
    }
    return index;
}

void FreeHashIndex(HashIndex* index) {
    std::free(index);
}

HashNode* IndexFindNode(const HashIndex* index, const char* key, int32_t length) {
    const uint64_t hash = KeyHash(key, length);
    const uint64_t tag = Tag(hash);
    for (uint64_t i = hash & index->mask;; i = (i + 1) & index->mask) {
        const uint64_t word = index->slots[i];
        if (word == kEmpty) return nullptr;
        // The tag weeds out other keys without reading their nodes, but different keys can share a
        // tag, so the text decides.
        if (word != kRemoved && (word >> kTagShift) == tag && KeyIs(SlotNode(word), key, length)) {
            return SlotNode(word);
        }
    }
}

bool IndexAddNode(HashIndex** index, HashNode* node) {
    HashIndex* current = *index;
    // On failure the index is freed and the caller's pointer cleared, since an index lacking one
    // node would give wrong misses.
    if (!Indexable(node)) {
        FreeHashIndex(current);
        *index = nullptr;
        return false;
    }
    // Removed slots count as filled, because only an empty one ends a failed search; the
    // three-quarters limit keeps some empty. With 64 slots the 48th node still fits (48 * 4 =
    // 192), and the 49th rebuilds at 128. With 10 nodes and 38 removed slots, it rebuilds at 64.
    if ((current->used + current->removed + 1) * 4 > (current->mask + 1) * 3) {
        // Rebuilt without the removed slots, at a size for the nodes it holds.
        HashIndex* grown = NewIndex(CapacityFor(int64_t(current->used) + 1));
        if (grown == nullptr) {
            FreeHashIndex(current);
            *index = nullptr;
            return false;
        }
        for (uint64_t i = 0; i <= current->mask; ++i) {
            const uint64_t word = current->slots[i];
            if (word != kEmpty && word != kRemoved) Place(grown, SlotNode(word));
        }
        FreeHashIndex(current);
        *index = current = grown;
    }
    Place(current, node);
    return true;
}

// The node is matched by address but located by its key's hash, so its key must still be intact.
// The slot becomes kRemoved rather than kEmpty, or nodes placed past it could no longer be found.
void IndexRemoveNode(HashIndex* index, const HashNode* node) {
    const uint64_t hash = KeyHash(node->key.text(), node->key.len);
    for (uint64_t i = hash & index->mask; index->slots[i] != kEmpty; i = (i + 1) & index->mask) {
        if (SlotNode(index->slots[i]) == node && index->slots[i] != kRemoved) {
            index->slots[i] = kRemoved;
            --index->used;
            ++index->removed;
            return;
        }
    }
    assert(false && "the index holds every node of its table");
}
