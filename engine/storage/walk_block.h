// The block a line walk asks for at every step. Usually it is the block the walk is already
// on, resident and split, which needs neither a call nor a touch; anything else goes through
// GetBlock. The line walk's own steps (line_walk.h, line_reading.h) are inline on top of this.
#pragma once

#include <cstdint>

#include "engine/storage/block_cache.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct TextStore;

// The block made resident and split into lines; 0 or an error.
int GetBlock(BlockCache& cache, int32_t index, TextStore& store, BlockNode** out);

// As GetBlock: the block made resident and split into lines; 0 or an error.
inline int GetWalkBlock(BlockCache& cache, int32_t index, TextStore& store, BlockNode** out) {
    if (BlockNode* node = cache.TouchedSplitNode(index)) {
        *out = node;
        return 0;
    }
    return GetBlock(cache, index, store, out);
}

// Asks the memory for what a walk forward through a block's lines reads some lines after
// `entry` (whose text starts at `offset`): the text two kilobytes on and the line entry as many
// lines on. The processor does not run that far ahead of a walk by itself: each line's place
// follows from the length of the one before, and a block's line table lies at the far end of
// its area, read downward. A hint only: near the block's ends the addresses may lie beside the
// block, which a prefetch reads nothing from and never faults on, so they are not clamped (the
// walk pays for every instruction here once per line).
inline constexpr int32_t kWalkTextAhead = 2048;
inline constexpr int32_t kWalkEntriesAhead = 64;

inline void PrefetchLinesAhead(const BlockImage& image, int32_t entry, int32_t offset) {
    // Addresses, not pointers: they may lie outside the node.
    const uintptr_t text = reinterpret_cast<uintptr_t>(image.text());
    __builtin_prefetch(reinterpret_cast<const void*>(text + uintptr_t(offset + kWalkTextAhead)));
    __builtin_prefetch(reinterpret_cast<const void*>(
        text + uintptr_t(intptr_t(image.EntryOffset(entry + kWalkEntriesAhead)))));
}

// Asks the memory for what a walk forward reads first in the block after `index` in its chain
// when that block is resident and split: the text and line entries PrefetchLinesAhead asks for
// ahead of the walk inside a block, which it cannot ask for across the block's end. Called on
// entering block `index`, a whole block before the walk needs them: the next block lies in
// another node, where nothing has fetched it. A hint only.
inline void PrefetchNextWalkStart(BlockCache& cache, int32_t index) {
    const int32_t next = cache.Entry(index).next;
    if (next < 0) return;
    const BlockEntry& e = cache.Entry(next);
    if (!e.resident() || e.unsplit()) return;
    const BlockImage image = cache.View(e.node);
    constexpr int32_t kLine = 64;
    for (int32_t at = 0; at < kWalkTextAhead; at += kLine) __builtin_prefetch(image.text() + at);
    const int32_t table_end = image.area_size();
    for (int32_t at = table_end - kWalkEntriesAhead * kLineEntrySize; at < table_end; at += kLine) {
        __builtin_prefetch(image.text() + at);
    }
}

}  // namespace engine
