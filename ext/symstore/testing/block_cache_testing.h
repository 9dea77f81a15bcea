// The functions of block_cache.h that only tests call: kept out of that header, so that it
// declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>
#include <string>

#include "ext/symstore/blocks/block_cache.h"

namespace symstore {

// The pin count of the node holding the block bytes (from FetchCacheBlock): a pinned node is
// never evicted. Unpinning stops at 0; null is ignored.
void PinBlock(uint8_t* block);
void UnpinBlock(uint8_t* block);

// Entries of the node table.
int32_t TableCapacity(const DatabaseCache& cache);
// The node holding the block at `position`, or null.
const CacheNode* CachedNode(const DatabaseCache& cache, int32_t position);
// Copies of the database's blocks outside the pool (block_copies.h).
const BlockCopies& EvictedCopies(const DatabaseCache& cache);
// The memory those copies may take (BlockCopies::kBytes unless set); drops every copy, so it
// is set before any block is changed.
void LimitBlockCopies(DatabaseCache& cache, int64_t bytes);
// The node pool's invariants; false with the first broken one in `why` (when given).
bool CheckNodePoolInvariants(const NodePool& pool, std::string* why = nullptr);

}  // namespace symstore
