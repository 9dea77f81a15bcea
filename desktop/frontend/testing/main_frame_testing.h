// The functions of main_frame.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/main_frame.h"

namespace desktop {

// The tool window docked on a side (1 left, 2 top, 3 right, 4 bottom; 0 none); the client is
// laid out again.
void SetDockedWindow(int32_t side, winsys::Hwnd window);

}  // namespace desktop
