// Points and byte offsets of views: moving a view to a point or an offset with its row and
// column, and the cursor's point, byte offset and real offset.
//
// Byte offset of the cursor: the offset of its line's start plus the physical column under the
// cursor's imaginary column, minus 1, the column limited to the line's length (a cursor past
// the text gives the offset just after it). Real offset: the same without the bytes of the
// imaginary lines before the cursor line; on an imaginary line the cursor counts as at its
// start. As text a point is the decimal offset, then a blank and the down count when that is
// not 0.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// To the point (searching backward when the offset lies before the position's line, else
// forward). An invalid point leaves the position on the buffer's last line: -2026.
int GotoPoint(PositionRecord* position, int64_t offset, int32_t down);
// The same, trying the window's height of lines near the position first; then the position's
// row follows the scroll rules and its line number is computed. 0 or -2026.
int GotoPointInWindow(WindowRecord* window, PositionRecord* position, int64_t offset, int32_t down);
// The window's view to the line holding a real offset, then row and line number as above.
// -2026 outside the buffer (the view on the last line).
int GotoRealOffsetInWindow(WindowRecord* window, int64_t real_offset);
// GotoPointInWindow on the window's view; on success the cursor goes to the byte at the
// offset (never left of column 1) and a given line number (>= 0) is stored. -2073 "This
// property or method is not allowed on this object" for a window without a view.
int GotoPointAndColumn(WindowRecord* window, int64_t offset, int32_t down, int32_t line_number);

int64_t QueryOffset(const PositionRecord* position);
int64_t QueryRealOffset(const PositionRecord* position);

// ---- API exports (window id 0: the current window).

// -2088 "Invalid object handle" for an id that names no window, else GotoPointAndColumn.
int NXGOTOPOINT(int32_t window_id, int64_t offset, int32_t down, int32_t line_number);
// The point of the view's line; with option 'L' the line number into `*offset` instead.
// Returns 0 (no output for an id that names no window); a failure halts the running macro
// with its error and stores offset 0.
int NXQPOINT(int32_t window_id, int64_t* offset, int32_t* down, char option);
// The cursor's byte offset and real offset; -2088, -2073.
int64_t NXQOFFSET(int32_t window_id);
int64_t NXQROFFSET(int32_t window_id);
// The view to a real offset with the cursor on its byte; 0 or the error; -2088, -2073.
int NXGOTOROFFSET(int32_t window_id, int64_t real_offset);

}  // namespace engine
