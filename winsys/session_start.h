// The start of the window system: the session of core/ with the built-in classes of controls/
// registered in it. It lies above both rooms, since the windows and messages of the session
// know nothing of the controls made of them.
#pragma once

#include "winsys/core/window.h"

namespace winsys {

// Starts the window system: the desktop window at the size `options` gives, the system values
// and colors, and the built-in classes (frame, title bar, button, static text, scroll bar, menu,
// and the clients of the message box and the font dialog). False when it is running already or
// the size is not positive. Terminate (window.h) ends it.
bool Initialize(InitOptions options);

}  // namespace winsys
