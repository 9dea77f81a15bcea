// The functions of block_cache.h that only tests call: kept out of that header, so that it
// declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "ext/symstore/blocks/block_cache.h"

namespace symstore {

// The pin count of the node holding the block bytes (from FetchCacheBlock): a pinned node is
// never evicted. Unpinning stops at 0; null is ignored.
void PinBlock(uint8_t* block);
void UnpinBlock(uint8_t* block);

}  // namespace symstore
