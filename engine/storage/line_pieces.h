// Finding the pieces of a line: a line runs on across blocks as one entry per block, and an
// edit at a column works on the piece that holds it.
#pragma once

#include <cstdint>

#include "engine/storage/block_layout.h"
#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

namespace line_engine {

// The flags a new line gets.
inline constexpr uint32_t kLineNewFlags = kLineInserted;

// Line 0 is the buffer's top pseudo line: lines go after it, but its one byte never changes.
inline bool IsLineZero(EditBuffer& b, const LinePosition& p) {
    return p.block == b.store.first_block && p.line_index == 0;
}

// A piece of a line: its block, entry, text offset in the block, the block's base, its length,
// and the column within it.
struct Piece {
    int32_t block;
    int32_t k;
    int32_t offset;
    int64_t base;
    int32_t length;
    int64_t column;
    bool last;  // the line's last piece
};

inline LinePosition PositionOf(const Piece& p, int32_t line_number) {
    return LinePosition{p.block, p.offset, -p.k, p.base, line_number};
}

// The piece holding `column` of the line. With `at_end`, a column at a piece boundary stays at
// the end of the earlier piece. A column past the line lands on the last piece.
int LocateColumn(EditBuffer& b, const LinePosition& position, int64_t column, bool at_end,
                 Piece* out);
// The line's last piece.
int LocateLastPiece(EditBuffer& b, const LinePosition& position, Piece* out);

// The line's full length, line ends included; negative on error.
inline int64_t FullLineLength(EditBuffer& b, const LinePosition& position) {
    return QueryLineLength(b.cache, true, position, b.store);
}

// Sets a flag of the line's entry (nothing when its block cannot be had).
void MarkLineFlag(EditBuffer& b, const LinePosition& position, uint32_t flag);

// How many of the last bytes of the line (`full` bytes long) are its line end: 0, 1 or 2.
// Records have none.
int64_t TrailingLineEndBytes(EditBuffer& b, const LinePosition& position, int64_t full);

// Removes entry k (a whole piece) of `block` with its bytes; frees the block when it becomes
// empty (true then). `line_number` is the edit point's number (kNoRenumber for a tail piece);
// `mode` goes to the position adjustment.
bool RemovePiece(EditBuffer& b, int32_t block, int32_t k, int64_t base, int32_t line_number,
                 int mode = 0);

}  // namespace line_engine

}  // namespace engine
