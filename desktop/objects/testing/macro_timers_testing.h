// The functions of macro_timers.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/builtins/macro_timers.h"

namespace desktop {

// Handle + 1 of the timer whose function runs, 0 otherwise.
int32_t CurrentMacroTimer();
// The key-wait timer's handle (-1 when none) and the timer record of a handle in use (null
// otherwise; the pointer is good until the next start).
int32_t KeyWaitMacroTimer();
const MacroTimer* FindMacroTimer(int32_t handle);

}  // namespace desktop
