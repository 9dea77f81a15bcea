// The text cursor of a window that shows rows: one window-system cursor per screen, as tall as
// a row (or a band of it, for block cursors), remembered at its last position so that it can be
// made again in another shape without moving.
//
// While a paint of the window is in progress a new cursor is not shown; the hide counter
// tells the paint to show it at its end.
#pragma once

#include <cstdint>

#include "engine/display/screen/edit_screen.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Width 0: the default, 35 twips at the horizontal layout twips per pixel. Nothing before the
// rows exist.
void CreateTextCursor(EditScreen* screen, int32_t width, bool halftone);
// One average character wide over the band from/1000 .. to/1000 of the row height (the whole
// row when that band is empty or taller than the row).
void CreateBlockCursor(EditScreen* screen, int32_t from, int32_t to, bool halftone);
// Moves the cursor to (x, y + the band's offset) when y >= 0, and remembers (x, y).
void MoveTextCursor(EditScreen* screen, int32_t x, int32_t y);
void DestroyTextCursor(EditScreen* screen);

}  // namespace engine
