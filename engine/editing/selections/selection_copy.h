// Copying and moving a selection to the cursor, and the block overlay and adjust.
//
// Line selections are copied as whole lines after the cursor's line; character selections are
// inserted at the cursor's column (the text between their ends, line ends and all); block
// selections are inserted as a rectangle whose top-left corner is the cursor, or overlaid onto
// the text there. After a successful copy the selection marks the copy; a move deletes the
// source. The source is read whole before anything is written, so a copy onto lines of its
// own source never reads what it wrote.
//
// A failed copy or move leaves the selection marking its source (the records move with the
// edits made so far, which stay, as part of the undo step), so a later delete never removes
// the wrong text.
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Block operation kinds.
inline constexpr int32_t kBlockOverlay = 0;
inline constexpr int32_t kBlockCopy = 1;
inline constexpr int32_t kBlockAdjust = 2;  // overlay, then blank what is left of the source

// Copies the selection to the cursor (`remove_source`: a block selection is moved). Mode bit 0
// (1): hex mode, a character selection is copied byte for byte, line-end bytes and all, and a
// cursor past its line's line end copies to the start of the next line; bit 3 (8): copied
// whole lines keep their imaginary-line flag; -1: hex mode when the cursor's buffer is shown
// in hex, no other bit. Errors:
// -2015 "Source destination conflict" when the cursor lies inside the source or on the top
// pseudo line (non-line selections), -2029, and those of PrepareSelectionOp; each reported.
int CopyToCursorOp(PositionRecord* begin, bool remove_source, int32_t mode);
// The block operation of that kind on a prepared block selection.
int BlockCopyOp(PositionRecord* begin, int32_t kind, bool remove_source);
// Moves the selection to the cursor; the selection then marks the moved text.
int MoveSelectionToCursor(PositionRecord* begin);
// After a block lands at display column `column` in a buffer that indents with tabs: every
// line of the selection whose first non-blank stands at or right of the column (and within
// the first 1024 columns, its white space shorter than the largest tab-stop column) gets its
// leading white space rewritten as that buffer's indentation, tabs where they fit, so the
// text keeps its place on the screen. Nothing for other buffers. 0 or a line-edit error.
int RetabIndentation(PositionRecord* begin, int32_t column);

// ---- API export: the selection (< 0: the active one) copied to the current view's cursor.
// -2073 without a view (the macro halted); -2036 reported and returned.
int NXCOPYTOCURSOR(int32_t handle, int32_t mode);

}  // namespace engine
