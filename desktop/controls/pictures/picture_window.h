// Pictures (class nx_picture): a picture strip showing one cell of its bitmap (chosen by the
// value), a picture button with a 3-D face that looks pressed while its value is non-zero, and
// the window of a form embedded in another object, which draws its docking border and grip.
// Windowless children (images) are painted first and kept out of the picture's drawing.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

struct PictureRecord;

winsys::MResult PictureWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                  winsys::MParam mp2);

// What DrawPictureWindow draws: the object's picture with its style, stretch and cells.
struct PictureLook {
    const PictureRecord* picture = nullptr;  // null: no picture (or it cannot load)
    bool auto_size = false;
    int32_t style = 0;  // 1: picture button
    bool stretch = false;
    int32_t cells = 1;  // cells of a strip (1 to 200)
};
// Paints the window's picture, or without one its background and, for a docked embedded form,
// its border and grip. `update` and everything else are top-down window pixels.
void DrawPictureWindow(PaintContext* c, WindowRecord* object, winsys::Hwnd window,
                       const TopDownRect& update, const PictureLook& look);

// The cell of a strip that a value shows: the value limited to the last cell when the strip
// has more than one, else 0.
int32_t PictureCellOf(int32_t value, int32_t cells);

// Edge bits of a docked embedded form's border.
inline constexpr uint32_t kDockEdgeLeft = 1;
inline constexpr uint32_t kDockEdgeTop = 2;
inline constexpr uint32_t kDockEdgeRight = 4;
inline constexpr uint32_t kDockEdgeBottom = 8;
// The edges of a form docked on `side` (1 to 4) that have no neighbour: a form docked on side
// 1 or 3 loses its left edge at x 0, one on side 2 or 4 its top edge at y 0; an edge that
// touches a splitter image beside it (style 7 vertical for sides 1 and 3, style 8 horizontal
// for 2 and 4) is dropped too.
uint32_t DockedFormEdges(WindowRecord* form, int32_t side);

}  // namespace desktop
