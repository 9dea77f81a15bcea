// The functions of input_builtins.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/builtins/input_builtins.h"

namespace desktop {

// The mouse-move and pointer-mode flags back to 0 (tests that start again).
void ResetInputFlags();

}  // namespace desktop
