// The window procedure of the list part of a combo box (class nx_cblist). A click in the list
// leaves the focus in the combo's text part, so that the user picks from the list while typing
// stays where it was; the drop-down list hides itself when asked (WM_USER+56). Everything else
// is the view level's.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

winsys::MResult ComboListWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2);

// Asks the object's window to hide its drop-down list (sends WM_USER+56); nothing for an
// object without a window. 0.
int32_t HideDropDownList(WindowRecord* object);

}  // namespace desktop
