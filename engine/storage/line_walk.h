// Walking a buffer's lines: a block split into lines, stepping to the next and the previous
// line, and going to the first and the last line.
//
// Lines sit in blocks as pieces (block_image.h). A line that runs across blocks has its first
// piece as the last entry of a block whose header says "continues", and its further pieces as
// entry 0 of the following blocks; a block may hold nothing but one middle piece (one entry,
// continues, line count 0). A line is always named by its first piece. Line numbers: a block's
// line count counts each line in the block that holds its last piece, so the line at entry k of
// block b is number (sum of the line counts of the blocks before b) + k.
//
// A step inside the block used last, the step of every walk but at a block's end, is inline: it
// reads the block cache's table and the block's line table and calls nothing.
#pragma once

#include <cstdint>

#include "engine/storage/block_cache.h"
#include "engine/storage/block_node.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"
#include "engine/storage/walk_block.h"

namespace engine {

struct TextStore;

// Line 0: first block, offset 0, entry 0, block start -1, line number 0.
void InitPositionAtBufferStart(LinePosition* position, const TextStore& store);

// The next line; -2024 after the last line (the position is unchanged). A known line number
// grows by one.
inline int NextLine(BlockCache& cache, LinePosition* position, TextStore& store);

// The previous line; -2025 on line 0 (the position is unchanged). A known line number shrinks
// by one.
int PrevLine(BlockCache& cache, LinePosition* position, TextStore& store);

// Line 1, or line 0 when the buffer has no line 1.
int PositionAtFirstLine(BlockCache& cache, LinePosition* position, TextStore& store);

// The buffer's last line (its first piece) with its line number. Learning the number means
// splitting every block, which reads every chunk not read yet.
// Once every block has been counted, this costs no walk of the chain (line_index.h).
int GotoBottom(BlockCache& cache, LinePosition* position, TextStore& store);

// GotoBottom by walking the whole chain, without the line index: the reference the index is
// tested against.
int GotoBottomByWalk(BlockCache& cache, LinePosition* position, TextStore& store);

// When the position names entry 0 of a block and that is the tail of a line begun in an earlier
// block, moves it to the line's first piece.
int MoveToLineStart(BlockCache& cache, LinePosition* position, TextStore& store);

// NextLine for every case but a step inside the block used last.
int NextLineThroughBlock(BlockCache& cache, LinePosition* position, TextStore& store);

inline int NextLine(BlockCache& cache, LinePosition* position, TextStore& store) {
    // A step inside the block used last touches nothing else.
    if (BlockNode* node = cache.TouchedSplitNode(position->block)) {
        const BlockImage image = cache.View(node);
        const int32_t k = -position->line_index;
        if (k < image.entry_count() - 1) {
            // Two fields change in place (copying the whole record each step costs a
            // store-forwarding stall per line on a walk).
            position->line_offset += int32_t(image.entry_length(k));
            position->line_index -= 1;
            PrefetchLinesAhead(image, k + 1, position->line_offset);
            if (position->line_number >= 0) position->line_number += 1;
            return 0;
        }
    }
    return NextLineThroughBlock(cache, position, store);
}

}  // namespace engine
