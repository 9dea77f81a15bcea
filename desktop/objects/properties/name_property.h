// The name of a window object (property 28): the name macros find a control by, and the name
// event tables are bound by. Names are stored with every '_' turned into '-', as the names table
// stores names; reading turns them back. Setting a name throws away the object-name table of
// the object's form (unless the object is the form itself, whose own name is not in it), so the
// next lookup sees the new name. A template's name is read but not set.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallNamePropertyHandlers();

}  // namespace desktop
