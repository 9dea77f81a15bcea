// Line numbers, byte offsets and points.
//
// Storage does not number its lines: a position knows its number only when it was computed or
// carried along. Numbers come from the per-block line counts of the block table (a line is
// counted in the block holding its last piece, so the line at entry k of block b is the sum of
// the counts of the blocks before b, plus k); offsets from the blocks' byte counts. Only the
// block that holds the target is read.
//
// Offsets: the first byte of line 1 is offset 0; line 0's byte is -1. Real offsets leave out
// the bytes of imaginary lines (line flag 0x200000).
//
// A point names a place independently of blocks: the offset of the nearest line at or above it
// that has text (or is a continuing piece), and the count of zero-length lines between that line
// and the place.
#pragma once

#include <cstdint>

#include "common/error_codes.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

class BlockCache;
struct TextStore;

enum class LineNumberMode : int8_t {
    kNoRead = 0,    // stop without a result at an unread block before the position
    kRead = 1,      // read such blocks
    kCountAll = 2,  // read them and count the whole buffer (CountLines)
};

// Fills the position's line number when unknown (always when `real_line` is given, which then
// gets the number without imaginary lines). 0 or an error.
int ComputeLineNumber(BlockCache& cache, LinePosition* position, TextStore& store,
                      LineNumberMode mode, int32_t* real_line);

// The buffer's number of lines; the position's line number is recomputed on the way.
int CountLines(BlockCache& cache, LinePosition* position, TextStore& store, int32_t* count);

// To line n (n < 0 counts as 0). Past the end: the last line, with its number, and -2024.
// Lines in blocks counted already are found through the line index (line_index.h) without
// walking the chain.
int GotoLine(BlockCache& cache, int32_t n, LinePosition* position, TextStore& store);

// The position's point.
int QueryPoint(BlockCache& cache, int64_t* offset, int32_t* count, const LinePosition& position,
               TextStore& store);

// Moves the position's block and block start to the block holding `offset` and sets its line
// offset to the offset within the block (not yet a line start). -2026 outside the buffer; the
// buffer's size itself is accepted, in the last block.
int FindBlockAtOffset(BlockCache& cache, LinePosition* position, int64_t offset);

// FindBlockAtOffset, starting from the line index's block for `offset` when the index covers
// it and the position's block does not hold it: a jump across a large buffer costs a search of
// the index, not a walk of the block table.
int FindBlockAtOffsetThroughIndex(BlockCache& cache, LinePosition* position, TextStore& store,
                                  int64_t offset);

// The line holding `offset`, normalised to the line's first piece; its block is found from the
// position's as FindBlockAtOffsetThroughIndex finds it.
int GotoOffsetInBlock(BlockCache& cache, LinePosition* position, TextStore& store, int64_t offset);

// To the line holding `offset`, then `lines_down` lines down. The lines near the position (up
// to `limit`, hidden lines not counted, in `direction`) are tried before the block table; when
// that finds the line and `screen_row` is given, each counted step moves the row by the
// direction and each visible line down one more (the view's cursor row follows its line). The
// position changes only on success;
// -2026 otherwise.
int GotoOffset(BlockCache& cache, LinePosition* position, TextStore& store, int64_t offset,
               int32_t lines_down, int32_t limit, int direction, int32_t* screen_row = nullptr);

// The same, searching from the buffer's first block.
int GotoOffsetFromTop(BlockCache& cache, LinePosition* position, TextStore& store, int64_t offset);

// The point back to a position: the line at `offset`, then `count` lines down.
int GotoPoint(BlockCache& cache, LinePosition* position, TextStore& store, int64_t offset,
              int32_t count);

// Imaginary bytes of the blocks before `block`.
int64_t SumImaginaryBytes(BlockCache& cache, int32_t block, const TextStore& store);

// The block holding a real offset, searching from the first block; its real start in
// `*real_block_start`. -2026 outside.
int FindBlockAtRealOffset(BlockCache& cache, LinePosition* position, const TextStore& store,
                          int64_t real_offset, int64_t* real_block_start);
// The line holding the real offset in that block; -2026 past its end.
int GotoRealOffsetInBlock(BlockCache& cache, LinePosition* position, TextStore& store,
                          int64_t real_offset, int64_t real_block_start);
// GotoOffset for real offsets (no lines-down step); `line_real_offset` is the real offset of the
// position's line.
int GotoRealOffset(BlockCache& cache, LinePosition* position, TextStore& store, int64_t real_offset,
                   int64_t line_real_offset, int32_t limit, int direction);

// Copies `count` raw bytes (line ends included) from buffer offset `offset` on; the number
// copied. -2026 outside the buffer, -3015 for a negative count.
int64_t ReadBytesAtOffset(BlockCache& cache, uint8_t* destination, int64_t count, int64_t offset,
                          const LinePosition& position, TextStore& store);

// > 0 when a lies after b, < 0 before, 0 on the same line.
int ComparePositions(const LinePosition& a, const LinePosition& b);

}  // namespace engine
