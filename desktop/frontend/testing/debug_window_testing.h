// The functions of debug_window.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/debug_window.h"

namespace desktop {

// The text of a line; null when there is none.
const char* DebugLineText(int32_t index);

}  // namespace desktop
