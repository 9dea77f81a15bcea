// The one leave request of the process: the macros, the start, a quit that "-on-exit" agreed to
// or a library's NXEXIT ask for it; the main message loop ends after the message being
// dispatched. User-interface thread only.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void RequestProgramExit(int32_t code);
// True once an exit was asked for; then `code` (when given) receives its exit code.
bool ProgramExitRequested(int32_t* code);

}  // namespace desktop
