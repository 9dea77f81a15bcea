// The block heap: movable byte blocks addressed by handles, kept compact in one arena (the
// string properties of forms and controls, a buffer's display code-page table, ...).
//
// A handle names a cell; a cell holds the arena offset of the handle's block, or "no block",
// or (while the handle is free) the next free handle. Handle 0 is reserved and means "no
// handle". Storing into a handle reuses its block when the block is large enough, else carves
// a new block at the arena's top; the old block becomes garbage. When the top has no room, the
// heap is compacted (live blocks slide to the arena start, each shrunk to its length) and the
// arena is reallocated when the free space is still short, to used + used / 4 + need + 12.
// Data addresses therefore stay valid only until the next store or allocation in the heap.
//
// Block in the arena (fields read and written with memcpy; blocks are not aligned):
//
//   offset  size  meaning
//   0       4     owner: 0, except during compaction (the handle that owns the block)
//   4       4     capacity: bytes of data room
//   8       4     length: bytes in use
//   12      cap   data
//
// The engine has one heap (the functions at the end of this file); the type can be
// instantiated on its own for tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/common_namespace.h"

namespace common {

class BlockHeap {
  public:
    // Bytes of a block's header.
    static constexpr int32_t kHeader = 12;

    BlockHeap() = default;
    BlockHeap(const BlockHeap&) = delete;
    BlockHeap& operator=(const BlockHeap&) = delete;
    ~BlockHeap() { Release(); }

    // Creates the arena and the cell array (replacing any earlier ones); 0, or -1 when memory
    // is short.
    int Init(int64_t arena_bytes, int32_t cell_capacity);
    // A handle without a block; 0 when memory is short.
    int32_t AllocHandle();
    // Puts the handle on the free list; its block becomes garbage. 0, and handles that are not
    // allocated, are ignored.
    void FreeHandle(int32_t handle);
    // Gives the handle a block of prefix + length + suffix bytes with `bytes` (when not null)
    // copied after the prefix; the prefix and suffix room is left as found. `bytes` may lie in
    // any block of this heap, the handle's own included. 0, or -1 when memory is short or the
    // handle is not allocated (the heap keeps its old arena and the handle its old block).
    int Store(int32_t handle, const void* bytes, int32_t length, int32_t prefix, int32_t suffix);
    // AllocHandle, then Store; the handle, or 0 (the handle is given back when the store fails).
    int32_t Alloc(const void* bytes, int32_t length, int32_t prefix, int32_t suffix);
    // Data address of the handle's block; null for 0 and for a handle without a block.
    char* Data(int32_t handle) const;
    // The handle whose block data (within its length) contains the address, with the offset
    // into the data; 0 when none.
    int32_t FindBlockOfPointer(const void* address, int32_t* offset) const;
    // Slides all live blocks to the arena start, each with capacity = length.
    void Compact();

  private:
    // The test-support header (testing/block_heap_testing.h) reads the arena and the cells.
    friend int64_t ArenaUsed(const BlockHeap& heap);
    friend int32_t CellCapacity(const BlockHeap& heap);
    friend int32_t BlockCapacity(const BlockHeap& heap, int32_t handle);
    friend int32_t BlockLength(const BlockHeap& heap, int32_t handle);

    // Cell values below 0: kNoBlock, or a free cell linking to handle -(value + 2).
    static constexpr int64_t kNoBlock = -1;

    bool IsAllocated(int32_t handle) const {
        return handle > 0 && handle < cell_count_ && cells_[handle] >= kNoBlock;
    }
    bool HasBlock(int32_t handle) const {
        return handle > 0 && handle < cell_count_ && cells_[handle] >= 0;
    }
    char* Block(int64_t offset) const { return arena_ + offset; }
    static int32_t Field(const char* block, int at);
    static void SetField(char* block, int at, int32_t value);
    bool GrowCells();
    // Carves a block of `need` bytes at the top for the handle; the caller checked the room.
    char* Carve(int32_t handle, int32_t need);
    void Release();

    int64_t* cells_ = nullptr;
    int32_t cell_count_ = 0;     // cells handed out so far (cell 0 included)
    int32_t cell_capacity_ = 0;  // cells allocated
    int32_t free_head_ = 0;      // first free handle, 0 when none
    char* arena_ = nullptr;
    int64_t top_ = 0;  // first free byte of the arena
    int64_t arena_size_ = 0;
};

// The engine's block heap. Start-up creates it with 20 arena bytes and 2 cells; it grows on
// demand.
int InitBlockHeap(int64_t arena_bytes, int32_t cell_capacity);
void FreeBlockHandle(int32_t handle);
int StoreBlockData(int32_t handle, const void* bytes, int32_t length, int32_t prefix,
                   int32_t suffix);
int32_t AllocBlock(const void* bytes, int32_t length, int32_t prefix, int32_t suffix);
char* GetBlockData(int32_t handle);
int32_t FindBlockOfPointer(const void* address, int32_t* offset);

}  // namespace common
