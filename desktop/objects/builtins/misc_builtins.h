// Installs the bodies of the miscellaneous built-ins (paths and file names, lists, fonts, the
// mouse and the events), their exports, and the macro timers into the engine's cells.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallMiscBuiltins();

}  // namespace desktop
