// The property handlers of editor windows and of the buffers they show: every row that acts on
// an object's current view and its buffer, the rows of the object's text screen, and the
// per-window editor settings.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs the getters and setters of all those rows into the property table.
void InstallEditorWindowPropertyHandlers();

}  // namespace desktop
