// Interim sub-allocator on the C heap; the size-class pools replace it. Each block carries a
// 16-byte header holding its usable size, so pointers handed out stay 16-byte aligned.
#include "common/suballoc.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kHeader = 16;
}

void* PoolAlloc(int64_t size) {
    if (size < 0) return nullptr;
    auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + size_t(size)));
    if (!raw) return nullptr;
    const size_t usable = size_t(size);
    std::memcpy(raw, &usable, sizeof usable);
    return raw + kHeader;
}

size_t PoolUsableSize(const void* block) {
    size_t usable;
    std::memcpy(&usable, static_cast<const unsigned char*>(block) - kHeader, sizeof usable);
    return usable;
}

void* PoolRealloc(void* block, int64_t size) {
    if (size < 0) return nullptr;
    if (!block) return PoolAlloc(size);
    void* moved = PoolAlloc(size);
    if (!moved) return nullptr;
    const size_t old = PoolUsableSize(block);
    std::memcpy(moved, block, old < size_t(size) ? old : size_t(size));
    PoolFree(block);
    return moved;
}

void PoolFree(void* block) {
    if (block) std::free(static_cast<unsigned char*>(block) - kHeader);
}
