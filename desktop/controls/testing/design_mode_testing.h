// The functions of design_mode.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/controls/design_mode.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// The items of the form (by its design state, default option 20 and the dialog manager's table)
// added to its frame's system menu; nothing for an embedded form.
void AddFormEditorSystemMenu(Interpreter& in, WindowRecord* form);

}  // namespace desktop
