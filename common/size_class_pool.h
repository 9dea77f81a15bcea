// A pool of variable-size blocks in exact size classes, carved from large chunks of the C heap.
//
// Method: blocks carry boundary tags (a 32-bit size word before the data and the same size in
// a 32-bit trailer at the block's end), so a freed block finds both neighbours in constant
// time and merges with the free ones. Free blocks wait in one ring per exact block size; a
// bitmap with one bit per class (set while the ring is non-empty) lets an allocation find the
// smallest free block that is large enough with a word scan, so every fit is a best fit and,
// within a size, the most recently freed block is reused first. A free block larger than the
// request is split when the rest is at least the minimum block. When no ring helps, the block
// is carved from the end of the current chunk. Chunks are never given back to the C heap
// (only `ReleaseChunks` does, for pools with a bounded life such as in tests).
// Deliberately absent: thread safety (the engine allocates from one thread), detection of a
// double free or of a foreign pointer.
//
// Block layout (sizes are multiples of the granularity, at least 16, so bit 0 is free):
//
//   offset    size  in use                  free
//   0         4     block size, bit 0 clear block size | 1
//   4         16    caller data ...         ring links: next, previous (RingNode)
//   size - 4  4     block size (trailer)    block size (trailer)
//
// The caller's pointer is block + 4. Headers sit at addresses = 12 (mod 16) and sizes are
// multiples of 16, so every pointer handed out is 16-byte aligned and a free block holds two
// 64-bit links; the usable size of a block is its size minus 8.
//
// Chunk layout (malloc'd, 16-aligned; C = chunk size):
//
//   offset   size  meaning
//   0        8     next chunk of this pool (for ReleaseChunks and CheckInvariants)
//   8        4     bytes of the chunk region used by blocks (set when the chunk is retired)
//   24       4     sentinel 4: an "in-use" trailer in front of the first block
//   28       C     blocks
//   28 + C   4     sentinel 4: an "in-use" header behind the last block
//
// The word just past the last carved block is always 4, so the last block never sees a free
// neighbour in unused space.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ring.h"

class SizeClassPool {
public:
    // Bytes added to every request: the size word and the trailer.
    static constexpr int32_t kOverhead = 8;

    // granularity is a power of two and a multiple of 16; min_block is at least 32 and a
    // multiple of the granularity, max_block too; chunk_size a multiple of 16 >= max_block.
    constexpr SizeClassPool(int32_t chunk_size, int32_t granularity, int32_t min_block,
                            int32_t max_block)
        : chunk_size_(chunk_size),
          granularity_(granularity),
          min_block_(min_block),
          max_block_(max_block) {}

    // Largest request this pool serves.
    int32_t MaxRequest() const { return max_block_ - kOverhead; }

    // A block of at least `size` (0 <= size <= MaxRequest()) usable bytes, 16-aligned, or
    // null when the C heap refuses a chunk.
    void* Alloc(size_t size);
    // Returns a block of this pool; neighbours that are free merge with it while the merged
    // size stays within the maximum block.
    void Free(void* block);

    // Size word of a block handed out by any SizeClassPool (bit 0 clear while in use).
    static uint32_t BlockSize(const void* block) {
        uint32_t size;
        __builtin_memcpy(&size, static_cast<const char*>(block) - 4, 4);
        return size;
    }

    // Gives every chunk back to the C heap; all blocks of the pool become invalid and the
    // pool starts over. Only for pools whose blocks are all dead (tests, benchmarks).
    void ReleaseChunks();

    // Walks every chunk and checks the tags, rings and bitmap; returns false on the first
    // inconsistency. For tests.
    bool CheckInvariants() const;
    // Number of free blocks of exactly `block_size` bytes in the rings. For tests.
    int CountFree(int32_t block_size) const;
    // Number of chunks taken from the C heap. For tests.
    int ChunkCount() const;

private:
    static constexpr int kBitsPerWord = 64;

    bool SetUp();
    int32_t ClassOf(uint32_t block_size) const {
        return int32_t((block_size - uint32_t(min_block_)) >> shift_);
    }
    void LinkFreeBlock(char* header, uint32_t size);
    void UnlinkFreeBlock(char* header, uint32_t size);
    void* Carve(uint32_t need);
    bool NewChunk();

    // Constant parameters.
    int32_t chunk_size_;
    int32_t granularity_;
    int32_t min_block_;
    int32_t max_block_;
    // Set on first use.
    int32_t shift_ = 0;        // log2(granularity)
    int32_t class_count_ = 0;  // (max - min) / granularity + 1
    int32_t bitmap_words_ = 0;
    RingNode** rings_ = nullptr;  // class_count ring heads
    uint64_t* bitmap_ = nullptr;  // bit c set while ring c is non-empty
    char* chunk_ = nullptr;       // current chunk (its raw allocation); null before the first
    char* chunk_next_ = nullptr;  // where the next carved block's header goes
    char* chunk_end_ = nullptr;   // end of the current chunk's block region
};
