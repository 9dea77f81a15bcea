// NXDELETEALL: empties the buffer of a window (0: the current one), with a line selection over
// all its lines when a selection can be had, else line by line. A list box's value is then 0;
// for any other window the answer is its object type (the status of the value's set for a list
// box). -2088 "Invalid object handle" for an id that names no window, -2073 for a window that
// shows no buffer.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

int NXDELETEALL(int window_id);

// Puts NXDELETEALL into the API table.
void RegisterDeleteAllApiSlot();

}  // namespace desktop
