// Property 103, the object's window id: read, the id; set, the window with that id becomes the
// current window (activated, unless it already is). A value that names no live window is
// refused with -3015 "Invalid argument". This is how a macro makes the command line (window 4)
// or any other object current before giving it the focus.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallCurrentWindowPropertyHandlers();

}  // namespace desktop
