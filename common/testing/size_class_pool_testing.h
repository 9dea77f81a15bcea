// The functions of size_class_pool.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"
#include "common/size_class_pool.h"

namespace common {

// Gives every chunk back to the C heap; all blocks of the pool become invalid and the pool
// starts over. Only for pools whose blocks are all dead.
void ReleaseChunks(SizeClassPool& pool);
// Walks every chunk and checks the tags, lists and bitmap; false on the first inconsistency.
bool CheckInvariants(const SizeClassPool& pool);
// Number of free blocks of exactly `block_size` bytes in the lists (quick lists not counted).
int CountFree(const SizeClassPool& pool, int32_t block_size);
// Number of chunks taken from the C heap.
int ChunkCount(const SizeClassPool& pool);

}  // namespace common
