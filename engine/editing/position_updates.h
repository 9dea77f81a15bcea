// Keeping a buffer's positions in step with the line engine's edits.
//
// Every view, shown selection end and single-position mark of a buffer is a PositionRecord in
// the buffer's position ring. After each primitive edit the line engine reports what changed
// (LineEditHooks, engine/storage/line_edit.h); the functions here move every position of the
// ring so that it still names the same text, and drop a selection whose text vanished.
//
// How the adjuster tells the records apart: selection_marks.h (views and single-position
// marks move alone; the ends of a shown selection move as a pair and the selection is dropped
// when its text vanished).
//
// Columns here are a view's: 0-based imaginary columns, tabs expanded to the buffer's tab
// stops; the end column of a line is its imaginary length without its line-end characters.
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_position.h"
#include "engine/storage/tab_stops.h"

namespace engine {

class BlockCache;
struct TextStore;

// The buffer's text and its position ring, as the adjuster needs them.
struct PositionRing {
    BlockCache& cache;
    TextStore& store;
    PositionRecord** head;  // the buffer's ring pointer (null: no positions)
    // Takes a broken selection away (given its begin record); by default both records leave
    // the ring and their selection type is cleared.
    void (*deselect)(PositionRing& ring, PositionRecord* begin) = nullptr;
    // The buffer's tab stops for columns; null: tabs are one column (tab_columns.h).
    const TabStops* stops = nullptr;
};

// The line part of a position record, and back. Inline: every step of the cursor and every
// line read takes them.
inline LinePosition LineOf(const PositionRecord& p) {
    return LinePosition{p.block, p.line_offset, p.line_index, p.block_base, p.line_number};
}
inline void SetLine(PositionRecord* p, const LinePosition& line) {
    p->block = line.block;
    p->line_offset = line.line_offset;
    p->line_index = line.line_index;
    p->block_base = line.block_base;
    p->line_number = line.line_number;
}

// The number of steps from the buffer's first block along the chain to `block`.
int32_t BlockOrdinal(BlockCache& cache, const TextStore& store, int32_t block);

// Moves every position after an edit: `lines` inserted in front of the edit point's line (> 0)
// or removed from it (< 0), or `bytes` changed in it (0 lines); `target_block` >= 0 when the
// lines from the edit point to its block's end move to that block. Mode 1: positions on removed
// lines go to the line before; mode 2: a join whose removed line is entry 0 of a later block.
// Called before the block's line table changes.
void AdjustBufferPositions(PositionRing& ring, int32_t lines, int64_t bytes, int32_t target_block,
                           const LinePosition& edit_point, int mode);

// Block `absorbed` was merged into `surviving`: its lines follow `line_shift` entries there and
// its text starts `byte_shift` bytes in.
void RebaseBlockPositions(PositionRing& ring, int32_t line_shift, int32_t byte_shift,
                          int32_t surviving, int32_t absorbed);

// After characters were inserted (d > 0) or deleted (d < 0) at column a of a line, or the text
// from column a moved to the next line (m > 0) or the line was joined onto the previous one
// (m < 0): the columns of the positions on that line that follow text. 0 or the status of a
// failed line move.
int AdjustColumnsOnLine(PositionRing& ring, int32_t a, int32_t d, int m, const LinePosition& line);

// The line engine's hooks for one buffer, moving its ring.
class RingPositionHooks : public LineEditHooks {
  public:
    explicit RingPositionHooks(PositionRing ring) : ring_(ring) {}
    void AdjustPositions(int32_t lines, int64_t bytes, int32_t target_block,
                         const LinePosition& edit_point, int mode) override {
        AdjustBufferPositions(ring_, lines, bytes, target_block, edit_point, mode);
    }
    void RebaseBlockPositions(int32_t line_shift, int32_t byte_shift, int32_t surviving,
                              int32_t absorbed) override {
        engine::RebaseBlockPositions(ring_, line_shift, byte_shift, surviving, absorbed);
    }

  private:
    PositionRing ring_;
};

}  // namespace engine
