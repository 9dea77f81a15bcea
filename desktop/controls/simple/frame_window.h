// Frames (class nx_frame): a window-system group box under the shared native-control procedure.
// A frame takes no clicks of its own: its windowless children and the form under it get them.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

winsys::MResult FrameWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2);

// The level under FrameWindowProc: mouse messages are answered 0, everything else goes to the
// window-system static procedure.
winsys::MResult StaticSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2);

}  // namespace desktop
