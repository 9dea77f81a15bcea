// Where the text cursor of a window goes: placed at the cursor's column and row (or its hex
// cell), and the cursor cell colored in the row images. The window-system cursor itself is the
// screen's (text_cursor.h).
#pragma once

#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// With the option that shows the cursor of inactive windows (flag byte 0x20), the cell under the
// cursor of an editor view gets the cursor-cell color in the new row images: the cursor's
// column in the cursor's row (a detached window: where the cursor shows, nothing when it lies
// outside); in hex views the cell of the cursor's byte in both panes.
void MarkInactiveCursorCell(WindowRecord* window);

// Places the text cursor of an editor window, re-created in the shape of the insert/overwrite
// state: an attached window at the cursor column's x (scrolled into view first) and the top of
// the cursor row; a detached one where the cursor shows (destroyed when it lies outside); a hex
// view at the cursor's cell, with its byte in the other pane colored as the cursor cell.
void PlaceTextCursor(WindowRecord* window);

}  // namespace engine
