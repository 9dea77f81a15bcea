// The functions of message_loop.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "winsys/core/message_loop.h"

namespace winsys {

// The idle hook runs when a blocking fetch finds nothing to do. It answers true when it did
// something that may have produced a message (it is then asked again after that work is
// fetched); false lets the fetch wait. None removes it.
void SetIdleHook(std::function<bool()> hook);

}  // namespace winsys
