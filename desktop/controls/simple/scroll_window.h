// Scroll-bar objects (class nx_scroll, horizontal and vertical): a window-system scroll bar that
// works as such in run mode and is a plain object to select and drag in design mode. Its
// notifications go to its parent, whose control procedure turns them into the value and the
// ON-CHANGE, ON-SCROLL and ON-SB-ENDSCROLL events.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

winsys::MResult ScrollWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2);

// The level under ScrollWindowProc: pointer moves straight to the window-system scroll bar, the
// rest through the window layer's base procedure to it.
winsys::MResult ScrollBarSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2);

}  // namespace desktop
