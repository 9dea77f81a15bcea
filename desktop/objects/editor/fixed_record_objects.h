// The fixed window records the engine makes at start (the desktop records, the main MDI frame's
// record, the command line and the status line's object) are window objects: each gets its
// object type with that type's default properties in its property block, and the stored
// properties the engine sets on it.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs the object model's side of the fixed records into the engine.
void InstallFixedRecordObjects();

}  // namespace desktop
