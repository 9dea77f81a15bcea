// The functions of block_heap.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "common/block_heap.h"
#include "common/common_namespace.h"

namespace common {

int32_t AllocBlockHandle();
void CompactBlockHeap();

// What a heap holds: the bytes below the arena's top, the cells allocated, and the capacity and
// the bytes in use of a handle's block (0 without a block).
int64_t ArenaUsed(const BlockHeap& heap);
int32_t CellCapacity(const BlockHeap& heap);
int32_t BlockCapacity(const BlockHeap& heap, int32_t handle);
int32_t BlockLength(const BlockHeap& heap, int32_t handle);

}  // namespace common
