// The functions of block_cache.h that only tests call: kept out of that header, so that it
// declares only what the editor uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "engine/storage/block_cache.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/storage_faults.h"

namespace engine {

// Nodes allocated: in the ring, on the free list or handed out.
int32_t NodeCount(const BlockCache& cache);
// Blocks resident: the nodes of the ring and of the walk list.
int32_t ResidentCount(const BlockCache& cache);
// Puts in the faults the cache asks before each new block (null: none, the program's state).
void SetStorageFaults(BlockCache& cache, StorageFaults* faults);

}  // namespace engine
