// The engine's sub-allocator: every string, record and buffer of the engine, and all memory
// that crosses the API boundary to extension libraries, comes from here.
//
// Contract: PoolAlloc returns at least `size` bytes aligned to 16, or null (a negative size
// gives null). PoolRealloc always moves the block, copying min(size, usable size of the old
// block); on failure it returns null and the old block stays valid. PoolFree ignores null.
// PoolUsableSize is the one way to learn a block's capacity.
#pragma once

#include <cstddef>
#include <cstdint>

void* PoolAlloc(int64_t size);
void* PoolRealloc(void* block, int64_t size);
void PoolFree(void* block);
size_t PoolUsableSize(const void* block);

// The API names of the same three operations.
inline void* NXALLOC(int64_t size) { return PoolAlloc(size); }
inline void* NXREALLOC(void* block, int64_t size) { return PoolRealloc(block, size); }
inline void NXFREE(void* block) { PoolFree(block); }
