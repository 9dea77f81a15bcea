// The functions of mdi.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/mdi.h"

namespace desktop {

// Forgets the process-wide MDI state (for tests that start the window system again).
void ResetMdiState();

}  // namespace desktop
