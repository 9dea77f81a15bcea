// NXCREATEEDITORCTL: an extension library hosts an editor control (a view of a buffer in the
// editor's own text style) in a window of its own.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Creates an editor control as a child of the PM window `parent`, at x, y with the size in
// pixels, with the border style, visible or not, showing buffer `buffer_id` (below 0: a new
// empty buffer of its own, then the macro "select_edit_mode" runs with the control's id), with
// the user-data word. With a window id that record is reused and only gets a new window. The
// control becomes current. Its id, or 0 when it cannot be made (nothing is left behind).
// Controls inside a host window of the library (`host_window_id`) are not made here yet: 0.
int NXCREATEEDITORCTL(int window_id, uint32_t parent, int x, int y, int width, int height,
                      int border_style, int visible, int buffer_id, int user_data,
                      int host_window_id, int, int);

// Puts NXCREATEEDITORCTL into the API table.
void RegisterEditorControlApiSlot();

}  // namespace desktop
