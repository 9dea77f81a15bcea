// The setters of the window styles: the style read by each control type (row 15), the border
// style (16), the scroll bars (18), the alignment (22) and the two flags kept for macros that
// choose a window style (69, and 97 of forms). A running object whose window takes the value
// only when it is made gets its windows made again when the value changes
// (form_window_recreation.h): a combo box switching to or from a fixed list, a new border,
// alignment or flag. A windowless image is drawn again at its new size instead; pictures,
// images, gauges and spins show a new style at once, and so do an object showing a view and a
// tree their new scroll bars (a tree is not drawn again for it). The style and border of an
// editor window are fixed. A template record only stores the value.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallWindowStylePropertyHandlers();

}  // namespace desktop
