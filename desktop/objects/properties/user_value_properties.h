// The two user values of every window object (rows 152 and 153): any macro value, kept as the
// object's own copy in a value cell of the interpreter's value memory. A set frees the copy it
// replaces; reading a value never set gives the empty string. The copies go with the object.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct ValueMemory; }
namespace engine { struct WindowRecord; }

namespace desktop {

void InstallUserValueProperties();

// Frees the object's copies of its user values (in `vm`, the memory they were made in).
void FreeObjectUserValues(ValueMemory* vm, WindowRecord* object);

}  // namespace desktop
