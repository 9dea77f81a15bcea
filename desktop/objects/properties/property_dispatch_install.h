// Puts the property dispatch into the running editor: the bodies of the property built-ins,
// the property exports of the API table, the generic handlers of plain stored rows and the
// template records' property access of the interpreters made afterwards. Once at
// program start (tests call it themselves); repeating it changes nothing.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

void InstallPropertyDispatch();

}  // namespace desktop
