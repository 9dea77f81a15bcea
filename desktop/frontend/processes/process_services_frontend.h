// The front end's side of the macro interpreter's ProcessServices: the concurrent process of
// concurrent_process.h. Program start installs it (InstallFrontendProcessServices).
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs the front end's process services; returns nothing, the previous ones are dropped.
void InstallFrontendProcessServices();

}  // namespace desktop
