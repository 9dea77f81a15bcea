// The functions of suballoc.h that only tests call: kept out of that header, so that it
// declares only what the editor uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"
#include "common/size_class_pool.h"
#include "common/suballoc.h"
#include "common/testing/size_class_pool_testing.h"

namespace common {

// PoolRealloc on this allocator: always moves the block.
void* Realloc(SubAllocator& allocator, void* block, int64_t size);
// The allocator's pools of small and of medium blocks.
SizeClassPool& SmallPool(SubAllocator& allocator);
SizeClassPool& LargePool(SubAllocator& allocator);
// Gives both pools' chunks back; every block of this allocator becomes invalid.
void ReleaseChunks(SubAllocator& allocator);

}  // namespace common
