// Cursor rows: besides its line and column a view remembers the screen row its cursor line is
// shown on. Every vertical motion moves the view over the buffer's lines and sets the row by
// the scroll rules:
//   - scroll style 'S' keeps the cursor line at least `margin` rows away from the window's top
//     and bottom edges (never nearer the middle than the middle row) and scrolls by as little
//     as that needs; style 'C' puts a line that leaves the window on the middle row;
//   - a list-box window always scrolls with style 'S' and no margin.
// Lines hidden by selective display take no row; the motions pass them (visible_lines.h).
//
// Refresh bits set on views here, for the display: 0x80 the text scrolled, 0x10 the cursor
// moved, 0x1000 the row is new, 1 the cursor line must be drawn again.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/visible_lines.h"

namespace engine {

// The editor-wide scroll style and margin (set by the scroll-style built-in).
struct ScrollSettings {
    char style = 'S';  // 'S' scroll, 'C' centre
    int16_t margin = 0;
};
ScrollSettings& Scrolling();

// True for a window that shows editor text (window kind 3). The object model's window kind is
// not kept yet; every editor window made by the editing layer has that kind.
bool IsEditorTextWindow(const WindowRecord* window);
// Default option 10: line 0, the top-of-file line, is shown in editor windows.
bool TopOfFileLineShown();

// The flag keyin reads to step off line 0: set whenever a view is put there.
bool& LeaveTopLineFlag();

// Sets the row of the window's view to `wanted` by the scroll rules; `direction` -1 moving up,
// 1 moving down, 0 neither.
void SetCursorRow(WindowRecord* window, int32_t wanted, int direction);
// The same for another position, made the window's view for the time of the call.
void SetCursorRowFor(WindowRecord* window, PositionRecord* position, int32_t wanted, int direction);
// After the view was moved `lines` lines (negative: up): moves its row by the visible lines
// passed, then SetCursorRow.
void ShiftCursorRow(WindowRecord* window, int32_t lines, int direction);

// Moves the window's view `count` lines and sets its row (also after a failed motion); the
// motion's result (0, -2024, -2025 or a read error).
int MoveLinesAndSetRow(WindowRecord* window, LineStep step, int32_t count, VisibleMotion how);
// MoveLinesAndSetRow on the current window, counting hidden lines; when the text scrolled under
// a cursor that kept its row, the window's pending scroll and scroll row tell the display.
int MoveCursorLines(LineStep step, int32_t count);
// One page up or down (the window's rows - 1 lines); the row stays except at the buffer's ends.
int PageMove(WindowRecord* window, LineStep step);

// Lowers the row so that no empty rows show above the buffer's first line.
void LimitRowToLineNumber(WindowRecord* window);
// Marks the view's window's view (0x1080) when the row is at or beyond the window's last row.
void CheckCursorRow(PositionRecord* view);
void CheckWindowCursorRow(WindowRecord* window);
// Row := rows - 1 when it is at or beyond the window's row count.
void ClampCursorRow(PositionRecord* view);

// Moves the window's view to line n (counted without imaginary lines when asked) and sets its
// row with scroll style 'C' in force for the call. 0 or the motion's error.
int GotoLineCentered(WindowRecord* window, int32_t line, bool skip_imaginary);

// The cursor of the current window to line 1, column 1 (row 1 when the top-of-file line shows
// in an editor window) / to just past the end of the last line. 0, a motion's error, or -2073
// "This property or method is not allowed on this object" when there is no view.
int NXTOP();
int NXBOTTOM();

}  // namespace engine
