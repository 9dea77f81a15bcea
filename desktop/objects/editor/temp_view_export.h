// NXCREATETEMPVIEW: a temporary, empty, unnamed buffer in a view of its own, made in the window
// of the view the engine keeps for such work; the view that was current is reported so the
// caller can go back to it (NXDELETETEMPVIEW). The first argument is not used.
// 0, or 1 (after a message box) when the buffer could not be made, the engine's view (-9)
// missing included; then no view was made and the current view is unchanged.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

int NXCREATETEMPVIEW(int unused, int* temp_view, int* previous_view);

// Puts NXCREATETEMPVIEW into the API table.
void RegisterTempViewApiSlot();

}  // namespace desktop
