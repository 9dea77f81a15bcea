// A pool of variable-size blocks in exact size classes, carved from large chunks of the C heap.
//
// Method: blocks carry boundary tags, so a freed block finds both neighbours in constant time
// and merges with the free ones while the merged size stays within the maximum block. Free
// blocks wait in one list per exact block size; a bitmap with one bit per class (set while the
// list is non-empty) lets an allocation find the smallest free block that is large enough with
// a word scan, so every fit is a best fit and, within a size, the most recently freed block is
// reused first. A free block larger than the request is split when the rest is at least the
// minimum block. When no list helps, the block is carved from the end of the current chunk.
// Chunks are never given back to the C heap (only the tests' `ReleaseChunks` does, for pools
// with a bounded life).
//
// Speed: a pool may hold back up to `quick_limit` freed blocks per class in a singly linked
// quick list, unmerged, and hand them out again first to requests of exactly their size; a
// free that finds its class's quick list full takes the merging path. Blocks in a quick list
// count as in use for their neighbours. With a limit of 0 every free merges at once; with
// kNoQuickLimit every free is held and the pool keeps no counts. Before the pool takes another
// chunk, every held block merges and the request tries the lists again, so holding blocks
// back never makes the pool grow.
// The free lists are doubly linked but not circular, so a push or pop touches only the block
// itself and the old list head. A block's size word carries a "previous block is free" bit, so
// a free reads the previous block's trailer only when there is something to merge; a trailer
// is therefore written only into free blocks.
// Deliberately absent: thread safety (the engine allocates from one thread), detection of a
// foreign pointer (a double free asserts in debug builds).
//
// Block layout (sizes are multiples of the granularity, at least 32, so bits 0-3 are free):
//
//   offset    size  in use                       free
//   0         4     size | 2 if previous is free  size | 1 | 2 if previous is free
//                   | 4 while in a quick list
//   4         16    caller data ...              list links: next, previous (FreeLinks);
//                   (quick list: next)
//   size - 4  4     caller data                  size (trailer)
//
// The caller's pointer is block + 4. Headers sit at addresses = 12 (mod 16) and sizes are
// multiples of 16, so every pointer handed out is 16-byte aligned and a free block holds two
// 64-bit links; the usable size of a block is its size minus 8 (the trailer's room is kept).
//
// Chunk layout (malloc'd, 16-aligned; C = chunk size):
//
//   offset   size  meaning
//   0        8     next chunk of this pool (for ReleaseChunks and CheckInvariants)
//   8        4     bytes of the chunk region used by blocks (set when the chunk is retired)
//   24       4     sentinel: a trailer-sized word in front of the first block (never read)
//   28       C     blocks
//   28 + C   4     sentinel 4: an "in-use" header behind the last block
//
// The word just past the last carved block is always a sentinel header (4, or 6 when the last
// block is free), so the last block never sees a free neighbour in unused space.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "common/common_namespace.h"

namespace common {

class SizeClassPool {
  public:
    // Bytes added to every request: the size word and the trailer.
    static constexpr int32_t kOverhead = 8;
    static constexpr uint32_t kFreeBit = 1;
    static constexpr uint32_t kPrevFreeBit = 2;
    static constexpr uint32_t kQuickBit = 4;
    static constexpr uint32_t kFlagBits = 15;
    // A quick limit that holds back every freed block, counting none.
    static constexpr int32_t kNoQuickLimit = INT32_MAX;

    // granularity is a power of two and a multiple of 16; min_block is at least 32 and a
    // multiple of the granularity, max_block too; chunk_size a multiple of 16 >= max_block.
    constexpr SizeClassPool(int32_t chunk_size, int32_t granularity, int32_t min_block,
                            int32_t max_block, int32_t quick_limit = 0)
        : chunk_size_(chunk_size),
          granularity_(granularity),
          min_block_(min_block),
          max_block_(max_block),
          quick_limit_(quick_limit) {}

    // Largest request this pool serves.
    int32_t MaxRequest() const { return max_block_ - kOverhead; }

    // A block of at least `size` (0 <= size <= MaxRequest()) usable bytes, 16-aligned, or
    // null when the C heap refuses a chunk.
    inline void* Alloc(size_t size);
    // Returns a block of this pool; neighbours that are free merge with it while the merged
    // size stays within the maximum block.
    inline void Free(void* block);
    // The quick-list halves of Alloc and Free, which the sub-allocator's entry points inline
    // with the class worked out from its own constants: a held-back block of class `c` (block
    // size min_block + c * granularity), or null (none held, or the pool not set up yet; Alloc
    // then takes its other paths); and whether `block`, in use and of class `c`, was held back
    // (else Free must take it).
    inline void* TakeHeld(uint32_t c);
    inline bool Hold(void* block, uint32_t c);

    // Size of a block handed out by any SizeClassPool (header, data and trailer).
    static uint32_t BlockSize(const void* block) {
        return Word(static_cast<const char*>(block) - 4) & ~kFlagBits;
    }

    // Merges every block held in a quick list as if freed now.
    void FlushQuickLists();

  private:
    // The test-support header (testing/size_class_pool_testing.h) walks the chunks and lists.
    friend void ReleaseChunks(SizeClassPool& pool);
    friend bool CheckInvariants(const SizeClassPool& pool);
    friend int CountFree(const SizeClassPool& pool, int32_t block_size);
    friend int ChunkCount(const SizeClassPool& pool);

    struct FreeLinks {
        FreeLinks* next;
        FreeLinks* prev;
    };
    static constexpr int kBitsPerWord = 64;

    static uint32_t Word(const char* at) {
        uint32_t w;
        __builtin_memcpy(&w, at, 4);
        return w;
    }
    static void SetWord(char* at, uint32_t w) { __builtin_memcpy(at, &w, 4); }
    static FreeLinks* LinksOf(char* header) { return reinterpret_cast<FreeLinks*>(header + 4); }
    static char* HeaderOf(FreeLinks* links) { return reinterpret_cast<char*>(links) - 4; }

    bool SetUp();
    // The block size that serves a request of `size` bytes.
    inline uint32_t BlockSizeFor(size_t size) const;
    uint32_t ClassOf(uint32_t block_size) const {
        return (block_size - uint32_t(min_block_)) >> shift_;
    }
    bool CountsHeld() const { return quick_limit_ != kNoQuickLimit; }
    // Marks the block free (keeping its previous-free bit as given), writes its trailer and
    // pushes it on its list. The caller sets the previous-free bit of the block behind it.
    inline void LinkFreeBlock(char* header, uint32_t size, uint32_t prev_free);
    // Takes a free block off its list; its header still says free.
    inline void UnlinkFreeBlock(char* header, uint32_t size);
    inline void MergeAndLink(char* header, uint32_t word);
    bool HoldsQuickBlocks() const;
    void* Carve(uint32_t need);
    bool NewChunk();

    // Constant parameters.
    int32_t chunk_size_;
    int32_t granularity_;
    int32_t min_block_;
    int32_t max_block_;
    int32_t quick_limit_;
    // Set on first use.
    uint32_t shift_ = 0;       // log2(granularity)
    int32_t class_count_ = 0;  // (max - min) / granularity + 1
    int32_t bitmap_words_ = 0;
    FreeLinks** heads_ = nullptr;  // class_count list heads
    uint64_t* bitmap_ = nullptr;   // bit c set while list c is non-empty
    FreeLinks** quick_ = nullptr;  // class_count quick-list heads (links: next only)
    int32_t* quick_count_ = nullptr;  // blocks per quick list; kept only when CountsHeld()
    char* chunk_ = nullptr;       // current chunk (its raw allocation); null before the first
    char* chunk_next_ = nullptr;  // where the next carved block's header goes
    char* chunk_end_ = nullptr;   // end of the current chunk's block region
};

// The allocation and free paths are inline so that the sub-allocator's entry points compile
// into one function each; chunk handling and the checks stay out of line.

inline void SizeClassPool::LinkFreeBlock(char* header, uint32_t size, uint32_t prev_free) {
    SetWord(header, size | kFreeBit | prev_free);
    SetWord(header + size - 4, size);
    const uint32_t c = ClassOf(size);
    FreeLinks* links = LinksOf(header);
    FreeLinks* first = heads_[c];
    links->next = first;
    links->prev = nullptr;
    if (first) {
        first->prev = links;
    } else {
        bitmap_[c / kBitsPerWord] |= uint64_t(1) << (c % kBitsPerWord);
    }
    heads_[c] = links;
}

inline void SizeClassPool::UnlinkFreeBlock(char* header, uint32_t size) {
    FreeLinks* links = LinksOf(header);
    FreeLinks* next = links->next;
    FreeLinks* prev = links->prev;
    if (next) next->prev = prev;
    if (prev) {
        prev->next = next;
    } else {
        const uint32_t c = ClassOf(size);
        heads_[c] = next;
        if (!next) bitmap_[c / kBitsPerWord] &= ~(uint64_t(1) << (c % kBitsPerWord));
    }
}

inline uint32_t SizeClassPool::BlockSizeFor(size_t size) const {
    const uint32_t min = uint32_t(min_block_);
    const uint32_t gran = uint32_t(granularity_);
    uint32_t need = uint32_t(size) + kOverhead;
    if (need < min) need = min;
    return (need + gran - 1) & ~(gran - 1);
}

inline void* SizeClassPool::TakeHeld(uint32_t c) {
    if (!quick_) return nullptr;
    assert(c < uint32_t(class_count_));
    FreeLinks* held = quick_[c];
    if (!held) return nullptr;
    quick_[c] = held->next;
    if (CountsHeld()) --quick_count_[c];
    char* header = HeaderOf(held);
    SetWord(header, Word(header) & ~kQuickBit);
    return held;
}

inline bool SizeClassPool::Hold(void* block, uint32_t c) {
    char* header = static_cast<char*>(block) - 4;
    const uint32_t word = Word(header);
    assert(!(word & (kFreeBit | kQuickBit)) && "block freed twice");
    assert(c == ClassOf(word & ~kFlagBits));
    if (CountsHeld()) {
        if (quick_count_[c] >= quick_limit_) return false;
        ++quick_count_[c];
    }
    SetWord(header, word | kQuickBit);
    auto* links = static_cast<FreeLinks*>(block);
    links->next = quick_[c];
    quick_[c] = links;
    return true;
}

inline void* SizeClassPool::Alloc(size_t size) {
    assert(size <= size_t(MaxRequest()));
    const uint32_t min = uint32_t(min_block_);
    const uint32_t need = BlockSizeFor(size);
    if (void* held = TakeHeld(ClassOf(need))) return held;
    if (!heads_ && !SetUp()) return nullptr;

    const uint32_t c = ClassOf(need);
    // The first set bit at or above the request's class names the best-fitting list.
    uint32_t w = c / kBitsPerWord;
    uint64_t bits = bitmap_[w] & (~uint64_t(0) << (c % kBitsPerWord));
    while (!bits) {
        if (++w == uint32_t(bitmap_words_)) return Carve(need);
        bits = bitmap_[w];
    }
    const uint32_t found = w * kBitsPerWord + uint32_t(__builtin_ctzll(bits));
    FreeLinks* links = heads_[found];
    char* header = HeaderOf(links);
    const uint32_t have = min + (found << shift_);
    // Pop the head of its list.
    FreeLinks* next = links->next;
    heads_[found] = next;
    if (next) {
        next->prev = nullptr;
    } else {
        bitmap_[w] &= ~(uint64_t(1) << (found % kBitsPerWord));
    }
    const uint32_t prev_free = Word(header) & kPrevFreeBit;
    if (have - need >= min) {
        // The rest stays free; the block behind it keeps its previous-free bit.
        SetWord(header, need | prev_free);
        LinkFreeBlock(header + need, have - need, 0);
    } else {
        SetWord(header, have | prev_free);
        char* behind = header + have;
        SetWord(behind, Word(behind) & ~kPrevFreeBit);
    }
    return header + 4;
}

inline void SizeClassPool::Free(void* block) {
    if (Hold(block, ClassOf(BlockSize(block)))) return;
    char* header = static_cast<char*>(block) - 4;
    MergeAndLink(header, Word(header));
}

inline void SizeClassPool::MergeAndLink(char* header, uint32_t word) {
    uint32_t size = word & ~kFlagBits;
    uint32_t prev_free = word & kPrevFreeBit;
    const uint32_t max = uint32_t(max_block_);

    char* behind = header + size;
    const uint32_t behind_word = Word(behind);
    bool behind_marked = false;  // the block behind the result already has its previous-free bit
    if (behind_word & kFreeBit) {
        const uint32_t behind_size = behind_word & ~kFlagBits;
        if (size + behind_size <= max) {
            UnlinkFreeBlock(behind, behind_size);
            size += behind_size;
            behind_marked = true;
        }
    }
    if (prev_free) {
        // The word in front of the header is the previous block's trailer.
        const uint32_t prev_size = Word(header - 4);
        if (size + prev_size <= max) {
            char* prev = header - prev_size;
            UnlinkFreeBlock(prev, prev_size);
            prev_free = Word(prev) & kPrevFreeBit;
            header = prev;
            size += prev_size;
        }
    }
    LinkFreeBlock(header, size, prev_free);
    if (!behind_marked) SetWord(behind, behind_word | kPrevFreeBit);
}

}  // namespace common
