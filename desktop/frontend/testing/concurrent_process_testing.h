// The functions of concurrent_process.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/processes/concurrent_process.h"

namespace desktop {

bool ProcessTimerRunning();

}  // namespace desktop
