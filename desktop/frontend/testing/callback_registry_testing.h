// The functions of callback_registry.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// The global key hook slot.
KeyHook CurrentKeyHook();
// Forgets every global hook and list and the current host callbacks (tests).
void ResetCallbackRegistry();

}  // namespace desktop
