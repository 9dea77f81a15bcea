// The functions of menu_dispatch.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/menu_dispatch.h"

namespace desktop {

void ResetMenuDispatch();

}  // namespace desktop
