// The functions of property_dispatch_install.h that only tests call: kept out of that header, so
// that it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/properties/property_dispatch_install.h"

namespace desktop {

// Gives the template layer of an interpreter its access to the properties of template records
// (the word, mask and shift of the property table).
void InstallTemplatePropertyAccess(Interpreter& in);

}  // namespace desktop
