// The functions of object_window_ops_dropped_files.h that only tests call: kept out of that header,
// so that it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/windows/object_window_ops_dropped_files.h"

namespace desktop {

DropMacroRunner SetDropMacroRunner(DropMacroRunner runner);

}  // namespace desktop
