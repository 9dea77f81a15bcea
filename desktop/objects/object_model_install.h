// Puts the object model into the running editor before the engine starts: the property
// built-ins and exports, the handlers of the string and editor-window properties, and the hooks
// through which the engine's own editor windows become window objects and free their strings,
// and the event routing that finds the command of an object's key or event.
// The program calls it once; whole-program tests call it as the program does.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallObjectModel();

}  // namespace desktop
