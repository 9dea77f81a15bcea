// Read-only rows that report a window object's state as the object model keeps it: the combo box
// an object belongs to (65), the default-button highlight of a command button (71), the template
// handle of a form (85), the size of the client window in pixels (131 height, 132 width), the
// API host (143), whether the object runs modally (150), the scale mode and the coordinate space
// of the object's own position (158, 159), the embedded-form slot (161), the menu bar (163), and
// the client and frame window handles as decimal text (170, 171).
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallObjectStateProperties();

}  // namespace desktop
