// The functions of idle_time.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/input/idle_time.h"

namespace desktop {

// Forgets the input seen (tests that start again).
void ResetIdleReference();

}  // namespace desktop
