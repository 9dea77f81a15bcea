// Puts the controls layer into the program: what the engine and the front end reach of it
// through the interfaces they define, and its exports in the API table. Called once at program
// start, before the engine starts.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallControls();

}  // namespace desktop
