// Properties of an editor window's current view: cursor line, column and row in text and in
// pixels, the window's top and left edge, the view id, and the hex display of the view.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Rows 102, 104-109, 146, 147, 155, 176-180, 203, 206 and 207.
void InstallEditorViewPropertyHandlers();

}  // namespace desktop
