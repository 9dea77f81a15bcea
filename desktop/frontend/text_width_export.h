// NXQTEXTWIDTH: the width of a text in a window's font, for extension libraries.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Window id 0 is the current window; a negative length measures up to the zero byte (null text:
// empty). The width in the window's scale unit (twips for forms, pixels for editor windows);
// -2088 "Invalid object handle" for an id that names no window, -2073 while the window has no
// window of the window system yet.
int NXQTEXTWIDTH(int window_id, const char* text, int length);

}  // namespace desktop
