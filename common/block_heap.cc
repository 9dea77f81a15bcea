/*
 * Keeps variable-sized byte blocks in one contiguous arena and finds them through an array of
 * cells, so a block can move while its handle stays the same. A handle is taken first and gets its
 * block at the first store, which reuses the present block, carves at the top, or compacts and
 * perhaps reallocates before carving. Cells hold arena offsets, not pointers, which is why
 * replacing the arena needs no cell update. The free functions at the end act on one shared
 * instance, which hands out no handles until it has been initialized.
 */
#include "common/block_heap.h"

#include <cstdlib>
#include <cstring>

namespace common {

namespace {
constexpr int kOwnerAt = 0;
constexpr int kCapacityAt = 4;
constexpr int kLengthAt = 8;

// The engine's one block heap.
BlockHeap g_block_heap;
}  // namespace

int32_t BlockHeap::Field(const char* block, int at) {
    int32_t v;
    std::memcpy(&v, block + at, 4);
    return v;
}

void BlockHeap::SetField(char* block, int at, int32_t value) {
    std::memcpy(block + at, &value, 4);
}

void BlockHeap::Release() {
    std::free(cells_);
    std::free(arena_);
    cells_ = nullptr;
    arena_ = nullptr;
    cell_count_ = cell_capacity_ = free_head_ = 0;
    top_ = arena_size_ = 0;
}

// Both new arrays are obtained before the old ones are released, so a failed call leaves the
// earlier heap intact. On success every earlier handle and data address is void. The minimum of 2
// cells leaves room for the reserved cell 0 and one handle.
int BlockHeap::Init(int64_t arena_bytes, int32_t cell_capacity) {
    if (arena_bytes < 0) arena_bytes = 0;
    if (cell_capacity < 2) cell_capacity = 2;
    auto* cells = static_cast<int64_t*>(std::malloc(size_t(cell_capacity) * sizeof(int64_t)));
    auto* arena = static_cast<char*>(std::malloc(size_t(arena_bytes) + 1));
    if (!cells || !arena) {
        std::free(cells);
        std::free(arena);
        return -1;
    }
    Release();
    cells_ = cells;
    arena_ = arena;
    cells_[0] = kNoBlock;
    cell_count_ = 1;
    cell_capacity_ = cell_capacity;
    arena_size_ = arena_bytes;
    return 0;
}

// Starting from 2 cells the capacity goes 6, 18, 54, then 54 + 67 = 121. A failed realloc leaves
// the old array in place and usable.
bool BlockHeap::GrowCells() {
    // Small arrays triple, larger ones grow to 2.25 times.
    const int64_t capacity = cell_capacity_ <= 30
                                 ? int64_t(cell_capacity_) * 3
                                 : cell_capacity_ + int64_t(cell_capacity_) * 5 / 4;
    if (capacity > INT32_MAX) return false;
    auto* cells = static_cast<int64_t*>(std::realloc(cells_, size_t(capacity) * sizeof(int64_t)));
    if (!cells) return false;
    cells_ = cells;
    cell_capacity_ = int32_t(capacity);
    return true;
}

int32_t BlockHeap::AllocHandle() {
    if (!cells_) return 0;
    int32_t handle;
    if (free_head_) {
        handle = free_head_;
        // Undoes the encoding of FreeHandle: a cell of -7 links to handle 5, and -2 gives 0, the
        // end of the list.
        free_head_ = int32_t(-(cells_[handle] + 2));
    } else {
        if (cell_count_ == cell_capacity_ && !GrowCells()) return 0;
        handle = cell_count_++;
    }
    cells_[handle] = kNoBlock;
    return handle;
}

void BlockHeap::FreeHandle(int32_t handle) {
    if (!IsAllocated(handle)) return;
    // The offset of 2 keeps links at -2 or below, clear of kNoBlock (-1). That lets IsAllocated
    // tell a free cell from an allocated one without a block, so freeing a handle twice is
    // ignored.
    cells_[handle] = -(int64_t(free_head_) + 2);
    free_head_ = handle;
}

char* BlockHeap::Data(int32_t handle) const {
    return HasBlock(handle) ? Block(cells_[handle]) + kHeader : nullptr;
}

// Counts headers, spare capacity and garbage blocks too, since top_ falls back only in Compact or
// a new Init.
int64_t ArenaUsed(const BlockHeap& heap) {
    return heap.top_;
}

int32_t CellCapacity(const BlockHeap& heap) {
    return heap.cell_capacity_;
}

int32_t BlockCapacity(const BlockHeap& heap, int32_t handle) {
    return heap.HasBlock(handle) ? BlockHeap::Field(heap.Block(heap.cells_[handle]), kCapacityAt)
                                 : 0;
}

int32_t BlockLength(const BlockHeap& heap, int32_t handle) {
    return heap.HasBlock(handle) ? BlockHeap::Field(heap.Block(heap.cells_[handle]), kLengthAt) : 0;
}

// Scans the cells one by one, so the cost grows with the number of handles. An address in a
// header, in spare capacity or in a garbage block gives 0, and then `offset` is left untouched.
int32_t BlockHeap::FindBlockOfPointer(const void* address, int32_t* offset) const {
    const char* p = static_cast<const char*>(address);
    if (!arena_ || p < arena_ || p >= arena_ + top_) return 0;
    for (int32_t h = 1; h < cell_count_; ++h) {
        if (!HasBlock(h)) continue;
        const char* data = Block(cells_[h]) + kHeader;
        if (p >= data && p < data + Field(data - kHeader, kLengthAt)) {
            if (offset) *offset = int32_t(p - data);
            return h;
        }
    }
    return 0;
}

char* BlockHeap::Carve(int32_t handle, int32_t need) {
    char* block = Block(top_);
    SetField(block, kOwnerAt, 0);
    SetField(block, kCapacityAt, need);
    SetField(block, kLengthAt, need);
    // Overwriting the cell is what turns a previous block of this handle into garbage; its bytes
    // stay until the next compaction.
    cells_[handle] = top_;
    top_ += kHeader + int64_t(need);
    return block + kHeader;
}

// The first pass marks live blocks with their handle, so the walk over the arena can find the cell
// to update; garbage keeps owner 0 and is skipped. Example: a live block at 0 (capacity 20, length
// 8), garbage at 32 (capacity 10) and a live block at 54 (length 5) end with the second one at 20
// and top_ at 37.
void BlockHeap::Compact() {
    if (!arena_) return;
    for (int32_t h = 1; h < cell_count_; ++h) {
        if (HasBlock(h)) SetField(Block(cells_[h]), kOwnerAt, h);
    }
    int64_t to = 0;
    for (int64_t at = 0; at < top_;) {
        char* block = Block(at);
        const int32_t owner = Field(block, kOwnerAt);
        const int32_t length = Field(block, kLengthAt);
        // Must be read before the capacity is cut to the length below, or the walk would land
        // inside the old spare room.
        const int64_t next = at + kHeader + Field(block, kCapacityAt);
        if (owner) {
            // The mark is cleared so that a block dropped later is not taken for a live one in the
            // next compaction.
            SetField(block, kOwnerAt, 0);
            SetField(block, kCapacityAt, length);
            if (to != at) std::memmove(Block(to), block, size_t(kHeader) + size_t(length));
            cells_[owner] = to;
            to += kHeader + int64_t(length);
        }
        at = next;
    }
    top_ = to;
}

int BlockHeap::Store(int32_t handle, const void* bytes, int32_t length, int32_t prefix,
                     int32_t suffix) {
    if (!IsAllocated(handle) || length < 0 || prefix < 0 || suffix < 0) return -1;
    const int64_t need64 = int64_t(prefix) + length + suffix;
    // Keeps header plus data within int32_t.
    if (need64 > INT32_MAX - kHeader) return -1;
    const auto need = int32_t(need64);
    const size_t count = bytes ? size_t(length) : 0;

    if (HasBlock(handle)) {
        char* block = Block(cells_[handle]);
        if (Field(block, kCapacityAt) >= need) {
            // The source may overlap the block itself.
            if (count) std::memmove(block + kHeader + prefix, bytes, count);
            // Only the length changes; the capacity stays, so a later, longer store can still fit
            // in place.
            SetField(block, kLengthAt, need);
            return 0;
        }
    }
    if (need64 + kHeader < arena_size_ - top_) {
        char* data = Carve(handle, need);
        if (count) std::memcpy(data + prefix, bytes, count);
        return 0;
    }

    // No room at the top. A source inside the arena moves with compaction: keep a copy.
    const char* source = static_cast<const char*>(bytes);
    char* saved = nullptr;
    if (count && source + count > arena_ && source < arena_ + arena_size_) {
        saved = static_cast<char*>(std::malloc(count));
        // Failing here comes before any block has moved, so the heap is unchanged.
        if (!saved) return -1;
        std::memcpy(saved, source, count);
        source = saved;
    }
    // The handle's old block still counts as live here and is part of `used`, so it survives if
    // the allocation below fails.
    Compact();
    const int64_t used = top_;
    // With 400 bytes used and 88 needed this is 400 + 100 + 88 + 12 = 600; the new block takes
    // 100, leaving 100 free. When the arena is kept instead, its free space exceeds this sum, so
    // Carve has room either way.
    const int64_t wanted = used + used / 4 + need64 + kHeader;
    if (arena_size_ - top_ <= wanted) {
        auto* arena = static_cast<char*>(std::malloc(size_t(wanted) + 1));
        if (!arena) {
            std::free(saved);
            return -1;
        }
        std::memcpy(arena, arena_, size_t(used));
        std::free(arena_);
        arena_ = arena;
        arena_size_ = wanted;
    }
    char* data = Carve(handle, need);
    if (count) std::memcpy(data + prefix, source, count);
    std::free(saved);
    return 0;
}

int32_t BlockHeap::Alloc(const void* bytes, int32_t length, int32_t prefix, int32_t suffix) {
    const int32_t handle = AllocHandle();
    if (!handle) return 0;
    if (Store(handle, bytes, length, prefix, suffix) != 0) {
        FreeHandle(handle);
        return 0;
    }
    return handle;
}

int InitBlockHeap(int64_t arena_bytes, int32_t cell_capacity) {
    return g_block_heap.Init(arena_bytes, cell_capacity);
}
int32_t AllocBlockHandle() {
    return g_block_heap.AllocHandle();
}
void FreeBlockHandle(int32_t handle) {
    g_block_heap.FreeHandle(handle);
}
int StoreBlockData(int32_t handle, const void* bytes, int32_t length, int32_t prefix,
                   int32_t suffix) {
    return g_block_heap.Store(handle, bytes, length, prefix, suffix);
}
int32_t AllocBlock(const void* bytes, int32_t length, int32_t prefix, int32_t suffix) {
    return g_block_heap.Alloc(bytes, length, prefix, suffix);
}
char* GetBlockData(int32_t handle) {
    return g_block_heap.Data(handle);
}
int32_t FindBlockOfPointer(const void* address, int32_t* offset) {
    return g_block_heap.FindBlockOfPointer(address, offset);
}
// Handles stay valid, but addresses obtained earlier from GetBlockData may not.
void CompactBlockHeap() {
    g_block_heap.Compact();
}

}  // namespace common
