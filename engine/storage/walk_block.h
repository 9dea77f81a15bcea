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

// Asks the memory for what a walk forward through a block's lines reads some lines after
// `entry` (whose text starts at `offset`): the text a few hundred bytes on and the line entry
// as many lines on. The processor does not run that far ahead of a walk by itself: each
// line's place follows from the length of the one before, and a block's line table lies at
// the far end of its area, read downward. A hint only; past the block it touches nothing.
inline void PrefetchLinesAhead(const BlockImage& image, int32_t entry, int32_t offset) {
    constexpr int32_t kTextAhead = 1024;
    constexpr int32_t kEntriesAhead = 32;
    // Plain int arithmetic: GCC 12 drops a prefetch whose address comes through std::min or
    // std::max.
    const int32_t text_at = offset + kTextAhead;
    const int32_t entry_at = image.EntryOffset(entry + kEntriesAhead);
    __builtin_prefetch(image.text() + (text_at < image.area_size() ? text_at : image.area_size()));
    __builtin_prefetch(image.text() + (entry_at > 0 ? entry_at : 0));
}
