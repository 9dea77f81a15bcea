// The color rows every window object has: background (31) and foreground (35). A set stores
// the color and gives it to the object's window at once (its color presentation parameters)
// and repaints it; a combo box passes it on to its list part, then to its text part. Reads give
// the stored value.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs the setters of rows 31 and 35.
void InstallObjectColorPropertyHandlers();

}  // namespace desktop
