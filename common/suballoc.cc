// C-heap blocks of the sub-allocator carry a 16-byte header that keeps the pointer 16-aligned:
//
//   offset  size  meaning
//   0       8     block size in bytes (header included)
//   8       4     unused
//   12      4     block size, capped at 0xFFFFFC00 (always above 32768: the owner's mark)
//   16      ...   caller data
//
// In the test build the global functions stand the pools aside and take every block from
// malloc with the same header and exactly the requested size, so the sanitizers see overruns
// and use after free of engine memory; the pools are tested on their own instances there.
#include "common/suballoc.h"

#include <cstdlib>
#include <cstring>

namespace common {

namespace {

void SetHeapHeader(char* raw, size_t size) {
    std::memcpy(raw, &size, sizeof size);
    const uint32_t word = size > 0xFFFFFC00u ? 0xFFFFFC00u : uint32_t(size);
    std::memcpy(raw + 12, &word, sizeof word);
}

size_t HeapBlockSize(const void* block) {
    size_t size;
    std::memcpy(&size, static_cast<const char*>(block) - SubAllocator::kHeapHeader, sizeof size);
    return size;
}

// A C-heap block of `total` bytes (header included) for a request of `size` bytes.
void* HeapAlloc(size_t total) {
    auto* raw = static_cast<char*>(std::malloc(total));
    if (!raw) return nullptr;
    SetHeapHeader(raw, total);
    return raw + SubAllocator::kHeapHeader;
}

void HeapFree(void* block) {
    std::free(static_cast<char*>(block) - SubAllocator::kHeapHeader);
}

// A new block, the old bytes copied up to the smaller size, the old block freed; on failure
// the old block stays as it was.
template <typename Alloc, typename Free, typename Usable>
void* MovingRealloc(void* block, int64_t size, Alloc alloc, Free free, Usable usable) {
    if (size < 0) return nullptr;
    if (!block) return alloc(size);
    void* moved = alloc(size);
    if (!moved) return nullptr;
    const size_t old = usable(block);
    std::memcpy(moved, block, old < uint64_t(size) ? old : size_t(size));
    free(block);
    return moved;
}

}  // namespace

void* SubAllocator::AllocOutOfLine(int64_t size) {
    if (size < 0) return nullptr;
    if (size <= int64_t(kSmallMax) - SizeClassPool::kOverhead) return small_.Alloc(size_t(size));
    if (size <= int64_t(kLargeMax) - SizeClassPool::kOverhead) return large_.Alloc(size_t(size));
    if (uint64_t(size) > SIZE_MAX / 2) return nullptr;
    return HeapAlloc((size_t(size) + kHeapHeader + kHeapGranularity - 1) & ~(kHeapGranularity - 1));
}

void SubAllocator::FreeOutOfLine(void* block) {
    if (!block) return;
    const uint32_t size = BlockSize(block);
    if (size <= kSmallMax) {
        small_.Free(block);
    } else if (size <= kLargeMax) {
        large_.Free(block);
    } else {
        HeapFree(block);
    }
}

size_t SubAllocator::UsableSize(const void* block) {
    const uint32_t size = BlockSize(block);
    if (size <= kLargeMax) return size - SizeClassPool::kOverhead;
    return HeapBlockSize(block) - kHeapHeader;
}

#ifdef NX_TEST_BUILD

void* PoolAlloc(int64_t size) {
    if (size < 0 || uint64_t(size) > SIZE_MAX / 2) return nullptr;
    return HeapAlloc(SubAllocator::kHeapHeader + size_t(size));
}

void PoolFree(void* block) {
    if (block) HeapFree(block);
}

size_t PoolUsableSize(const void* block) {
    return HeapBlockSize(block) - SubAllocator::kHeapHeader;
}

#else

constinit SubAllocator g_engine_sub_allocator;

size_t PoolUsableSize(const void* block) {
    return SubAllocator::UsableSize(block);
}

#endif

void* PoolRealloc(void* block, int64_t size) {
    return MovingRealloc(block, size, PoolAlloc, PoolFree, PoolUsableSize);
}

// The test-support functions (testing/suballoc_testing.h).

void* Realloc(SubAllocator& allocator, void* block, int64_t size) {
    return MovingRealloc(
        block, size, [&allocator](int64_t n) { return allocator.Alloc(n); },
        [&allocator](void* b) { allocator.Free(b); }, SubAllocator::UsableSize);
}

SizeClassPool& SmallPool(SubAllocator& allocator) {
    return allocator.small_;
}

SizeClassPool& LargePool(SubAllocator& allocator) {
    return allocator.large_;
}

void ReleaseChunks(SubAllocator& allocator) {
    ReleaseChunks(SmallPool(allocator));
    ReleaseChunks(LargePool(allocator));
}

}  // namespace common
