#include "engine/macro/core/hash_index.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "engine/macro/core/containers.h"

namespace engine {

namespace {

constexpr uint64_t kEmpty = 0;
constexpr uint64_t kRemoved = 1;
constexpr int kTagShift = 48;
constexpr uint64_t kAddressMask = (uint64_t(1) << kTagShift) - 1;
constexpr uint64_t kSmallestCapacity = 64;

// The high and low halves of the 128-bit product folded together: every input bit reaches
// both the slot bits (low) and the tag bits (high).
uint64_t Fold(uint64_t a, uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return uint64_t(product) ^ uint64_t(product >> 64);
}

constexpr uint64_t kSeed0 = 0xa0761d6478bd642full;
constexpr uint64_t kSeed1 = 0xe7037ed1a0b428dbull;
constexpr uint64_t kSeed2 = 0x8ebc6af09c88c6e3ull;

// A hash of the whole key. Most keys are short words: up to 16 bytes are read with at most
// four overlapping loads and one multiply, without a loop; longer keys take 16 bytes a round.
uint64_t KeyHash(const char* key, int32_t length) {
    const auto n = uint64_t(length);
    uint64_t a = 0;
    uint64_t b = 0;
    uint64_t seed = kSeed0 ^ n;
    if (n <= 16) {
        if (n >= 4) {
            // Two pairs of 4-byte loads that overlap as much as the length needs.
            const uint64_t step = (n >> 3) << 2;
            a = uint64_t(LoadKey4(key)) << 32 | LoadKey4(key + step);
            b = uint64_t(LoadKey4(key + n - 4)) << 32 | LoadKey4(key + n - 4 - step);
        } else if (n > 0) {
            a = uint64_t(uint8_t(key[0])) << 16 | uint64_t(uint8_t(key[n >> 1])) << 8 |
                uint8_t(key[n - 1]);
        }
    } else {
        uint64_t i = 0;
        for (; n - i > 16; i += 16) {
            seed = Fold(LoadKey8(key + i) ^ kSeed1, LoadKey8(key + i + 8) ^ seed);
        }
        a = LoadKey8(key + n - 16);
        b = LoadKey8(key + n - 8);
    }
    return Fold(kSeed1 ^ n, Fold(a ^ kSeed1, b ^ seed) ^ kSeed2);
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

// Room for `count` nodes at most half full.
uint64_t CapacityFor(int64_t count) {
    return std::bit_ceil(std::max<uint64_t>(kSmallestCapacity, uint64_t(count) * 2));
}

HashIndex* NewIndex(uint64_t capacity) {
    const size_t bytes = sizeof(HashIndex) + (capacity - 1) * sizeof(uint64_t);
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
        if (word != kRemoved && (word >> kTagShift) == tag &&
            SameKey(SlotNode(word), key, length)) {
            return SlotNode(word);
        }
    }
}

bool IndexAddNode(HashIndex** index, HashNode* node) {
    HashIndex* current = *index;
    if (!Indexable(node)) {
        FreeHashIndex(current);
        *index = nullptr;
        return false;
    }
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

}  // namespace engine
