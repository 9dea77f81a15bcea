// The functions of mouse_pointer.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/input/mouse_pointer.h"

namespace desktop {

// Forgets the capture mark (tests that start the window system again).
void ResetMousePointerState();

}  // namespace desktop
