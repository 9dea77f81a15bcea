// The engine's sub-allocator: every string, record and buffer of the engine, and all memory
// that crosses the API boundary to extension libraries, comes from here.
//
// Contract: PoolAlloc returns at least `size` bytes aligned to 16, or null (a negative size
// gives null). PoolRealloc always moves the block, copying min(size, usable size of the old
// block); on failure it returns null and the old block stays valid. PoolFree ignores null.
// PoolUsableSize is the one way to learn a block's capacity (it may exceed the request).
// Freeing a pointer that did not come from here, or freeing twice, is not detected.
//
// The release build serves these from one `SubAllocator` (below). The test build (NX_TEST_BUILD)
// takes every block from malloc, exactly the requested size behind a 16-byte header, so the
// sanitizers see overruns, leaks and use after free of engine memory; the pools are tested on
// their own `SubAllocator` and `SizeClassPool` instances there.
//
// One thread only: the engine calls the sub-allocator from its user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/common_namespace.h"
#include "common/size_class_pool.h"

namespace common {

// The allocator behind those functions, as an object so that it can be tested on its own
// instances. Requests up to 504 bytes come from the small pool (blocks of 32 to 512 bytes in
// steps of 16), up to 32760 from the large pool (512 to 32768 in steps of 256), larger ones from
// the C heap (request + 16 rounded up to 1024). Every block has its 32-bit size word just before
// the caller's pointer; that word alone decides the owner on free.
class SubAllocator {
  public:
    static constexpr uint32_t kSmallMax = 512;
    static constexpr uint32_t kLargeMax = 32768;
    static constexpr size_t kHeapHeader = 16;
    static constexpr size_t kHeapGranularity = 1024;
    // Freed blocks held back per size class for reuse before they merge (see SizeClassPool):
    // small blocks without a limit (they all merge before the small pool takes another chunk,
    // so holding them never grows it); medium ones merge at once.
    static constexpr int32_t kSmallQuickLimit = SizeClassPool::kNoQuickLimit;
    static constexpr int32_t kLargeQuickLimit = 0;

    // The quick limits are for tests; the engine's allocator uses the defaults.
    constexpr explicit SubAllocator(int32_t small_quick_limit = kSmallQuickLimit,
                                    int32_t large_quick_limit = kLargeQuickLimit)
        : small_(10240, int32_t(kSmallGranularity), int32_t(kSmallMinBlock), int32_t(kSmallMax),
                 small_quick_limit),
          large_(65536, 256, 512, int32_t(kLargeMax), large_quick_limit) {}

    // A small request whose class holds a freed block back, and a small block its class's
    // quick list takes, are served inline; everything else goes out of line.
    void* Alloc(int64_t size) {
        if (uint64_t(size) <= uint64_t(kSmallMax - SizeClassPool::kOverhead)) {
            if (void* held = small_.TakeHeld(SmallClassOfRequest(uint32_t(size)))) return held;
        }
        return AllocOutOfLine(size);
    }
    void Free(void* block) {
        if (block) {
            const uint32_t size = BlockSize(block);
            if (size <= kSmallMax && small_.Hold(block, SmallClassOfBlock(size))) return;
        }
        FreeOutOfLine(block);
    }
    static size_t UsableSize(const void* block);
    // The size word of a block: its whole size for pool blocks (header, data and trailer)
    // and for C-heap blocks (header and data, capped at 0xFFFFFC00).
    static uint32_t BlockSize(const void* block) { return SizeClassPool::BlockSize(block); }

  private:
    // The test-support header (testing/suballoc_testing.h) reaches the two pools.
    friend SizeClassPool& SmallPool(SubAllocator& allocator);
    friend SizeClassPool& LargePool(SubAllocator& allocator);

    // The small pool's shape, as constants so that the inline paths find a class in two
    // instructions: blocks of kSmallMinBlock + c * kSmallGranularity bytes for class c.
    static constexpr uint32_t kSmallGranularity = 16;
    static constexpr uint32_t kSmallMinBlock = 32;
    static constexpr uint32_t SmallClassOfBlock(uint32_t block_size) {
        return (block_size - kSmallMinBlock) / kSmallGranularity;
    }
    // The class of a request of at most kSmallMax - 8 bytes: its size and the 8 bytes of
    // overhead, at least the minimum block, rounded up to the granularity.
    static constexpr uint32_t SmallClassOfRequest(uint32_t size) {
        const uint32_t need = size + uint32_t(SizeClassPool::kOverhead);
        return need <= kSmallMinBlock ? 0 : SmallClassOfBlock(need + kSmallGranularity - 1);
    }

    [[gnu::noinline]] void* AllocOutOfLine(int64_t size);
    [[gnu::noinline]] void FreeOutOfLine(void* block);

    SizeClassPool small_;
    SizeClassPool large_;
};

#ifdef NX_TEST_BUILD
void* PoolAlloc(int64_t size);
void PoolFree(void* block);
#else
// The engine's one sub-allocator (suballoc.cc); its pools live until the process ends. Declared
// here so that the entry points below compile their quick-list paths into every caller.
// Hidden: an extension library that links its own copy of this library keeps its own
// allocator, never one of the program that loads it.
[[gnu::visibility("hidden")]] extern constinit SubAllocator g_engine_sub_allocator;

inline void* PoolAlloc(int64_t size) {
    return g_engine_sub_allocator.Alloc(size);
}
inline void PoolFree(void* block) {
    g_engine_sub_allocator.Free(block);
}
#endif
void* PoolRealloc(void* block, int64_t size);
size_t PoolUsableSize(const void* block);

// The API names of the same three operations.
inline void* NXALLOC(int64_t size) {
    return PoolAlloc(size);
}
inline void* NXREALLOC(void* block, int64_t size) {
    return PoolRealloc(block, size);
}
inline void NXFREE(void* block) {
    PoolFree(block);
}

}  // namespace common
