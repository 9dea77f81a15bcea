// What macros and extension libraries read and set on a view's cursor line besides its text:
// the line flags, the old line numbers (the numbers lines had when the file was compared or
// loaded, carried along with their text), and the per-character text colors, whose values
// are indexes into the display's color pool.
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The byte of the view's line the color operations start at (0-based): the character under
// the cursor, or the last one when the cursor lies beyond the text; -1 on an empty line.
int64_t ColorByteAtCursor(const PositionRecord* view);
// From the cursor on, `count` characters get the bytes of `values` (count < 0: -count times
// values[0]); the view is marked for its line to be drawn again. 0 or the line engine's error.
int SetCursorTextColors(PositionRecord* view, const uint8_t* values, int64_t count);
// The attribute byte of the character at the cursor (0 where none is set).
int32_t CursorTextColor(const PositionRecord* view);

// Goes to the line whose old line number is n, or the nearest one around the cursor: up or
// down, the nearer wins and a tie goes down; when no line carries a number on either side,
// to line n (counted without imaginary lines) with the centring scroll style. 0 or the error
// of that last motion.
int GotoOldLineNumber(WindowRecord* window, int32_t n);
// Every line's old line number becomes its line number less the imaginary lines at or before
// it.
int SetAllOldLineNumbers(PositionRecord* view);

// ---- API exports (window id 0: the current window).

// The 23 flag bits of the cursor line; -2088 "Invalid object handle", -2073 "This property or
// method is not allowed on this object".
int64_t NXQLINEFLAGS(int32_t window_id);
// Sets the bits 0x200 to 0x400000 of `flags` on the cursor line and clears the other bits the
// mask names (mask 0: the flags themselves); the low byte (the color-coding state) is always
// kept, and line 0 cannot be hidden. The line engine's result; a missing view or an unreadable
// line halts the running macro with the error.
int NXSETLINEFLAGS(int32_t window_id, uint32_t flags, uint32_t mask);
// GotoOldLineNumber; 0 for an id that names no window or a window without a view.
int NXGOTOOLDLINENUMBER(int32_t window_id, int32_t n);
// SetAllOldLineNumbers on the window's buffer; 0 for an id that names no window.
int NXSETALLOLDLINENUMBERS(int32_t window_id);

// The color exports act on an editor window with a view and do nothing otherwise (-2088 for an
// id that names no window, -2073 for another window, 0 from the two index exports).
int NXSETTEXTCOLOR(int32_t window_id, const uint8_t* color, int32_t count);
int NXGETTEXTCOLOR(int32_t window_id, const uint8_t* bytes, int32_t count);
int32_t NXALLOCCOLOR(int32_t window_id);
int NXFREECOLOR(int32_t window_id, int32_t index);

}  // namespace engine
