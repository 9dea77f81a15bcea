// Moving a window's cursor to a line by number, and setting its cursor row: the operations
// behind the line-number and cursor-row properties of editor windows.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/editing/window_record.h"

namespace desktop {

// Moves the view of the window (id 0: the current window) to line `line`: from the first line
// when that is nearer than the cursor's line (or the cursor's line number is unknown, or
// imaginary lines are skipped), line by line when the target lies within a window height,
// else directly with the row shifted by the distance. With `skip_imaginary` (in force only when
// the buffer has imaginary lines) lines are counted without them; with `centre` the scroll
// style is 'C' for the call. Returns the motion's status (-2024 "Bottom of file" past the
// end), -2088 for an id that names no window, -2073 for a window without a view; the errors
// are returned, not reported.
int GotoWindowLine(int32_t window_id, int32_t line, bool skip_imaginary, bool centre);

// Moves the cursor of the window's view to screen row `row` (clamped to the visible rows) by
// moving it the difference in lines with a scroll margin of 0. When the row does not change,
// the global refresh word is left as it was: a move that changes nothing repaints nothing.
void SetCursorRowProperty(WindowRecord* window, int32_t row);

}  // namespace desktop
