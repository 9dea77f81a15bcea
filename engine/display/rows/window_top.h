// The top of a window: which line the first row shows, and from which column or pixel.
//
// Normally the top follows the cursor ("attached"): the view keeps the cursor's row in the
// window, and the top line is the line that lies that many visible lines above the cursor line;
// the left edge is the view's left edge. Scrolling by scroll bar or by command detaches the top
// from the cursor: the view then keeps an explicit top point (the offset of a line with text
// and the empty lines below it, which stays valid while the text around it is edited) and a
// detached left edge, until the cursor is put into the window again (UpdateCursorRow). A
// detached view is recognised by its detached left being 0 or more.
//
// Left edges are pixels for text views (fixed-pitch views keep whole columns: a multiple of the
// character width) and columns for hex views.
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

inline bool IsTopDetached(const PositionRecord* view) {
    return view != nullptr && view->detached_left >= 0;
}

// Detaches the top from the cursor (nothing when it is detached already): hex views keep their
// hex top and left; other views first scroll the cursor into view horizontally, then keep the
// line the cursor row's count of visible lines above the cursor line and the left edge.
void ResolveViewTopLine(WindowRecord* window);

// Attaches a detached top again. A cursor inside the window (above its last, partly shown row)
// keeps its place on the screen: its row becomes the cursor row and the detached left the left
// edge. A cursor on the partly shown last row, or outside, keeps its row, so the view goes
// back to show its line whole: a cursor outside leaves an editor view scrolled back to it; a list view keeps its left
// edge and takes the column at the window's right edge. Marks the view 0x1080.
void UpdateCursorRow(WindowRecord* window);

// Notes where the cursor stands now as the place a scroll left it (see EditScreen's
// scrolled_cursor): every detach and every move of a detached top calls it. Text views only.
void RememberScrolledCursor(WindowRecord* window);

// A detached editor text view whose cursor was moved since the top was scrolled attaches the
// top again (UpdateCursorRow), so that every cursor move, jump, find and go-to-line shows the
// cursor's line, whatever the scroll bars or the wheel did before. Nothing otherwise.
void FollowMovedCursor(WindowRecord* window);

// The line the window's first row shows (before the top-of-file line is stepped over), and its
// left edge. A detached top whose point cannot be found falls back to the cursor line.
LinePosition WindowTopLine(WindowRecord* window);
int32_t WindowLeftEdge(const WindowRecord* window);

// The line the first row of a full build shows: WindowTopLine, moved off line 0 when the window
// does not show the top-of-file line (a detached top then stores the moved point).
LinePosition FirstRowLine(WindowRecord* window);

// Editor text views show line 0 as the top-of-file line when the option is on; list views never.
bool ShowsTopOfFileLine(const WindowRecord* window);

// Stores the line as the detached top point of the view.
void StoreTopPoint(PositionRecord* view, const LinePosition& top);

// Attaches a detached text view with its cursor on the line its first row shows (row 0, the
// detached left edge kept), so that rows counted from the cursor are the rows as drawn: a row
// taken from a point on the screen (a mouse click) then names the line drawn there, whatever
// the scrolling did. Nothing for an attached or hex view.
void AttachCursorToFirstRow(WindowRecord* window);

// Moves the window's top (detaching it first): 'U' up and 'D' down n visible lines, 'T' the
// first line, 'B' the last page, 'L' line n, 'S' the line holding byte offset n. n < 0 means
// the visible rows - 1 for every letter but 'L' and 'S'. Marks the view 0x1080. 0, or -3015
// "Invalid argument" for another letter.
int MoveWindowTop(WindowRecord* window, char letter, int64_t n);

// Where the cursor shows in the window: its row, its pixel x and the top pixel of its row;
// inside false when the cursor line or column lies outside the window. first_column: the first
// line column the cursor's row shows.
struct CursorPlace {
    bool inside = false;
    int32_t row = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t first_column = 0;
};
CursorPlace FindCursorInWindow(WindowRecord* window);

// Sets the cursor column from pixel x of the cursor's row; marks the view 0x1020.
void SetCursorColumnFromX(WindowRecord* window, int32_t x);

// When the cursor line (a detached window: the top line) is hidden by selective display, moves
// it to the nearest visible line above, else below, and marks the view 0x90; then keeps the
// cursor row within the lines above the cursor. Nothing for hex views or buffers without
// hidden lines.
void MoveCursorOffHiddenLine(WindowRecord* window);

}  // namespace engine
