// Check boxes, command buttons and radio buttons (class nx_control): window-system buttons
// under the shared native-control procedure. The button tells its parent of a click (WM_CONTROL,
// or WM_COMMAND from a push button); the parent's control procedure hands that to
// NotifyButtonClick, which lets the object model cycle a check box, check a radio button and
// raise the command button's event.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { class Interpreter; }

namespace desktop {

winsys::MResult ButtonWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2);

// The level under ButtonWindowProc: in design mode a focus change is the default procedure's
// (the button neither highlights nor tells anyone); a run-mode radio button whose value is 0
// is checked when it receives the focus, before the button sees it; then the window-system
// button procedure.
winsys::MResult ButtonSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2);

// The control procedure's WM_CONTROL (mp1: child id | notification code << 16; mp2: the child
// window, or 0 to find it by id in `parent`): a click of a button object goes to the object
// model (HandleButtonClick); anything else is ignored.
void NotifyButtonClick(Interpreter& in, winsys::Hwnd parent, winsys::MParam mp1,
                       winsys::MParam mp2);

}  // namespace desktop
