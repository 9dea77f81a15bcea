// The shut-down of a program session. The order matters: the windows and the window system go
// first, the extension libraries after them (a window procedure or hook may still call into a
// library while windows exist), the engine last.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct ProgramSession;

// The input hook goes, the windows go quiet (NXPREPAREFORTERMINATE), the main frame is hidden
// and destroyed, the macro timers are stopped and freed, the windows of the top-level forms go,
// then the hidden utility and process-timer windows and the window system; the extension
// libraries are freed only after every window and hook that may call them is gone. Then the
// engine itself goes: its records, interpreter and memory, the window classes and fonts of the
// window system that ended, the terminating mark and the last message, so that the process may
// start the program again as if fresh.
void ShutDownProgram(ProgramSession& program);

// How the shut-down takes down the windows of the forms that stand on the desktop (the object
// model installs it; without it they go with the window system).
using TopLevelFormsCloser = void (*)();
void SetTopLevelFormsCloser(TopLevelFormsCloser closer);

}  // namespace desktop
