// The window procedure of tree controls (class nx_tree, the client of a ctlframe frame that
// carries the scroll bars): it makes and frees the control's TreeState, paints, scrolls, and
// turns presses into expand/collapse toggles and the control's mouse events. Keys, focus and
// everything else go to the common control procedure. Selecting a node by mouse or key is left
// to the macros bound to the tree's events.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

winsys::MResult TreeWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2);

}  // namespace desktop
