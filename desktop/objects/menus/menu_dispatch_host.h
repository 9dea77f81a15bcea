// The object model's side of the front end's menu dispatch
// (desktop/frontend/windows/menu_dispatch.h): item lookups by id, the update macros, the owners of
// pop-ups, command ids and the commands of chosen items, over the menu records; and the system
// menus' commands, texts and item help.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// Makes it the dispatch host (once; the host lives as long as the program).
void InstallMenuDispatchHost();

// The help of a system-menu item, which the window-object operations give: 0 when the item is
// one (its help went to the message line when `show` was set), 1 when it is not.
using SystemMenuHelp = int32_t (*)(uint32_t command, winsys::Hwnd menu, bool show);
void SetSystemMenuHelp(SystemMenuHelp help);

}  // namespace desktop
