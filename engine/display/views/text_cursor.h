// The text cursor of a window that shows rows: one window-system cursor per screen, as tall as
// a row (or a band of it, for block cursors), remembered at its last position so that it can be
// made again in another shape without moving.
//
// While a paint of the window is in progress a new cursor is not shown; the hide counter
// tells the paint to show it at its end.
#pragma once

#include <cstdint>

#include "engine/display/edit_screen.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"

// Width 0: the default, 35 twips at the horizontal layout twips per pixel. Nothing before the
// rows exist.
void CreateTextCursor(EditScreen* screen, int32_t width, bool halftone);
// One average character wide over the band from/1000 .. to/1000 of the row height (the whole
// row when that band is empty or taller than the row).
void CreateBlockCursor(EditScreen* screen, int32_t from, int32_t to, bool halftone);
// Moves the cursor to (x, y + the band's offset) when y >= 0, and remembers (x, y).
void MoveTextCursor(EditScreen* screen, int32_t x, int32_t y);
void DestroyTextCursor(EditScreen* screen);

// With the option that shows the cursor of inactive windows (flag byte 0x20), the cell under the
// cursor of an editor view gets the cursor-cell colour in the new row images: the cursor's
// column in the cursor's row (a detached window: where the cursor shows, nothing when it lies
// outside); in hex views the cell of the cursor's byte in both panes.
void MarkInactiveCursorCell(WindowRecord* window);

// Places the text cursor of an editor window, re-created in the shape of the insert/overwrite
// state: an attached window at the cursor column's x (scrolled into view first) and the top of
// the cursor row; a detached one where the cursor shows (destroyed when it lies outside); a hex
// view at the cursor's cell, with its byte in the other pane coloured as the cursor cell.
void PlaceTextCursor(WindowRecord* window);
