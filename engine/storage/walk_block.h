// The block a line walk asks for at every step. Usually it is the block the walk is already
// on, resident and split, which needs neither a call nor a touch; anything else goes through
// GetBlock. Kept apart from line_walk.h, which the macro layer includes: the block cache's
// header names entry flags as the names table does.
#pragma once

#include <cstdint>

#include "engine/storage/block_cache.h"
#include "engine/storage/line_walk.h"

// As GetBlock: the block made resident and split into lines; 0 or an error.
inline int GetWalkBlock(BlockCache& cache, int32_t index, TextStore& store, BlockNode** out) {
    if (BlockNode* node = cache.TouchedSplitNode(index)) {
        *out = node;
        return 0;
    }
    return GetBlock(cache, index, store, out);
}
