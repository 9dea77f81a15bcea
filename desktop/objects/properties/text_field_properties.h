// Properties of text fields (text boxes, combo boxes' text parts and the command line).
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Row 138, the selection's length: read, the distance between the selection's two ends; set,
// the selection keeps its smaller end and gets that length (a negative length counts as 0).
// Row 198, password mode: a flag; setting it on a text box's window redraws its field at once.
void InstallTextFieldPropertyHandlers();

}  // namespace desktop
