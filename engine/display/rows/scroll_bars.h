// The two scroll bars of a window that shows rows.
//
// The vertical bar counts lines (line mode) or bytes (byte mode, for large buffers whose line
// count is not known or too large); the horizontal bar counts columns (fixed-pitch editor
// views), pixels (proportional ones) or a fixed scale of 0..8024 (list views). A range above
// 32000 is divided by a factor that brings it below; the factor and the range are kept in the
// screen record so that a thumb position maps back. Nothing is sent while the user drags a
// thumb (the screen's tracking flag). The bars go to the window system through the refresh host.
//
// The handlers of the scroll messages are the refresh's (scroll_messages.h): they repaint at
// once.
#pragma once

#include <cstdint>

#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The horizontal bar from the left edge (columns for fixed-pitch editor views, else pixels)
// and the widest line seen.
void UpdateHorizontalScrollBar(WindowRecord* window, int32_t left, int32_t widest);
// The vertical bar from the window's top line; nothing with fewer than 3 visible rows.
void UpdateVerticalScrollBar(WindowRecord* window);
// Horizontal font resolution in pixels per inch (1440 twips per inch). List views' horizontal
// bar has kListStepsPerInch steps per inch of it.
int32_t FontResolutionX();
inline constexpr int32_t kListStepsPerInch = 300;
// Both bars after a row build of a text view (the vertical one only on full builds).
void UpdateWindowScrollBars(WindowRecord* window, bool full);

// Hex views: the vertical bar counts bytes from the top offset, the horizontal one columns.
void UpdateHexVerticalScrollBar(WindowRecord* window, int64_t top, int32_t row_bytes);
void UpdateHexHorizontalScrollBar(WindowRecord* window, int32_t left, int32_t columns);

// Puts the focus rectangle of a list view on the cursor's row (removed when the cursor lies
// outside the window).
void PlaceListFocusRow(WindowRecord* window);

}  // namespace engine
