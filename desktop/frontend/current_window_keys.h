// Keys that no editor frame takes run in the current editor window, one command each: the keys
// of a keyboard macro being played back, and keys typed while the main frame's own client has
// the focus (no editor window has a frame of its own to take them yet).
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// The keys of a keyboard macro being played back ("KP") run as if typed, until the recording is
// played out or a break stops it; the screen is refreshed once at the end. The message loop
// calls it after each message.
void PlayRecordedKeys();
// Subclasses the main frame's client: its WM_CHAR messages run in the current editor window,
// everything else goes on to the client's own procedure.
void RouteMainClientKeys(winsys::Hwnd client);

}  // namespace desktop
