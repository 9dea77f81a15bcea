// Small services for forms and controls: trimming a form's system menu to the frame controls
// it really has, a 3-D frame drawn as four bands of two colors, and pixel lengths in points.
// (The pointer position in top-down screen coordinates is GetPointerPos / SetPointerPosTopDown
// of desktop/frontend/input/input_wrappers.h.)
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"

namespace desktop {

// Removes from the frame's system menu, by position, the items the frame cannot serve:
//   "~Restore\tAlt+F5"   when neither minimize nor maximize is allowed
//   "~Size\tAlt+F8"      when sizing is not allowed
//   "Mi~nimize\tAlt+F9"  when minimize is not allowed
//   "Ma~ximize\tAlt+F10" when maximize is not allowed
//   "~Hide\tAlt+F11"     always
// Separators and every other item stay. A frame without a system menu is left alone.
void TrimSystemMenu(winsys::Hwnd frame, bool minimize, bool maximize, bool sizing);

// Four bands `width` pixels thick inside the rectangle: top (left..right) and left
// (top..bottom) in `light`, bottom (left + width..right) and right (top + width..bottom) in
// `dark` (COLORREFs). The dark bands are drawn last, so they own the far corners.
void Draw3DFrame(PaintContext* c, const TopDownRect& rect, uint32_t light, uint32_t dark,
                 int32_t width);

// A length in pixels at `resolution` dots per inch in points, rounded to the nearest point (a
// remainder of half the divisor or more rounds up).
int32_t PixelsToPoints(int32_t pixels, int32_t resolution);
// The same at the screen's vertical font resolution.
int32_t PixelsToPoints(int32_t pixels);

// Covers the rectangle with a halftone pattern (every other pixel) in the color, leaving the
// pixels between its dots as they are: the greyed look of a disabled control. Brush, pen and
// background mode are restored.
void CoverWithHalftone(PaintContext* c, const TopDownRect& rect, uint32_t color);

}  // namespace desktop
