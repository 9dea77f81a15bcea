// The functions of menu.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "winsys/controls/menu.h"

namespace winsys {

// True while a menu mode runs in the menu (or any menu when 0).
bool InMenuMode(Hwnd menu);

}  // namespace winsys
