// Which window takes the keyboard focus when the focus is given to a window object.
//
// Most objects take it on their own client window. The parts of a combo box hand it to the
// combo box, and a combo box to its text part, so that typing always lands in the edit field;
// an image has no window of its own and hands it to its form's client window.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The window that takes the focus for `object`; 0 when there is none (no window, or the
// object or the combo box's text part is gone).
winsys::Hwnd ObjectFocusWindow(const WindowRecord* object);

}  // namespace desktop
