// The properties whose setters show their change in the object's window: 2 enabled, 11 visible,
// 23 window state, 24 mouse pointer (0-11 and 243-255 only), 29 caption, 36 height, 39 width,
// 40 x, 41 y, 42 value, 77 and 78 the range of a scroll bar, 165 redraw and 236 a form's
// decoration (the low byte); and the window's remembered rectangle, 133-136.
//
// With redraw (165) at 0 a property change repaints nothing; setting it to exactly 1 again
// applies the enabled state and forces a refresh (object_refresh.h), of a tree's extent and a
// tab control's tabs too. In design mode a hidden control stays shown (its form
// is being designed) and an enabled change is only stored.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallObjectWindowPropertyHandlers();

}  // namespace desktop
