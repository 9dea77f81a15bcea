// Properties of the buffer an editor window's current view shows: its identity, file name and
// date, mode, margins and tab stops, undo steps, line-number width, flags and the values that
// macros keep per buffer.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Rows 110-123, 137, 148, 156, 157, 164, 166, 168,
// 172, 173, 175, 182, 183, 200, 202, 225, 226, 229, 231, 232 and 233.
void InstallEditorBufferPropertyHandlers();

}  // namespace desktop
