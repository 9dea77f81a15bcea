// Color-coding properties of the buffer an editor window's current view shows: the lexer by
// name, the color-coding flags, the embedded language at the cursor and the lexer's case rule.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Rows 167, 169, 230 and 234.
void InstallEditorColorPropertyHandlers();

}  // namespace desktop
