// The bodies of the menu built-ins (engine/macro/builtins/installed/menu_cells.h) and the hook that serves the
// front end's menu dispatch (menu updates, item lookups, menu commands, posted destruction).
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs the built-in bodies, the dispatch host and the API slots, and makes bubble help ask
// whether a popup is open.
void InstallMenus();

}  // namespace desktop
