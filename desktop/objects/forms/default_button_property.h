// The default button of a form (property 1 of command buttons and images): a form has at most
// one. Setting it on a button takes it from every other command button of the button's form
// (and, outside design mode, their default highlight); then the highlight follows the focus
// again (default_button.h).
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallDefaultButtonProperty();

}  // namespace desktop
