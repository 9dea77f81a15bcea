// Painting a tab control: the raised 3-D tabs of the strip with the active one joined to its
// page without a line, the page's frame, captions (bold on the active tab, embossed grey on a
// disabled one) and pictures, the focus mark, the cut of a partly visible tab, the two scroll
// arrows and the grip; a control without tabs shows a dotted outline of one.
//
// The strip is drawn as on top of the page; a control whose tabs are at the bottom is drawn as
// its mirror image, with the light and dark edges of its horizontal lines exchanged so that the
// light still falls from the top left.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// WM_PAINT of the control's window (laid out for the window first) or of a page (its background
// only). Without the control's font the window is only validated.
void PaintTabWindow(winsys::Hwnd hwnd, WindowRecord* object);

}  // namespace desktop
