// Read-only sizes and counts of an editor window: the geometry of its text screen, the scroll
// ranges, and the buffer's size and counts of marked lines; and the per-window settings that
// macros read and write.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Rows 101, 124-130, 144, 145, 181, 184, 185, 204, 217, 227, 228 and 237.
void InstallEditorScreenPropertyHandlers();

}  // namespace desktop
