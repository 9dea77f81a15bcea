// The text cursor (caret) on the screen. The cursor is never drawn into a window's pixels: a
// display backend inverts the pixels under it on their way to the screen, so that painting
// under the cursor, and the cursor's moves, never leave stale pixels behind. It shows steadily
// (no blinking), which keeps the screen the same from one look to the next.
#pragma once

#include <cstdint>

#include "winsys/base/region.h"
#include "winsys/base/surface.h"

namespace winsys {

// A half-tone cursor inverts every other pixel only (the style value the editor passes).
inline constexpr uint32_t kCursorStyleHalftone = 4;

// The desktop pixels the shown cursor covers, within the pixels of its top-level window:
// empty while there is no cursor or it is hidden.
Region ShownCursorRegion();
// The top-level window the cursor lies in (0 for none) and its style.
Hwnd CursorTopLevel();
uint32_t CursorStyle();
// Inverts the pixels of `area` (coordinates of `surface`, y counted up) in the cursor's style;
// a second call with the same area puts them back.
void InvertCursorPixels(Surface* surface, const Region& area, uint32_t style);
// Marks the pixels the cursor covers now for the next presentation (before and after every
// change of the cursor, so that its old place is shown without it).
void MarkCursorDirty();

}  // namespace winsys
