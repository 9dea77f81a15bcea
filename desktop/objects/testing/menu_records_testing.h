// The functions of menu_records.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/menus/menu_records.h"

namespace desktop {

// The counter, for tests that need it near its end.
void SetMenuIdCounter(uint16_t value);

}  // namespace desktop
