// The two API functions that end the program, and the terminating flags that
// NXPREPAREFORTERMINATE sets for the windows that must go quiet while the program ends.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// All 0 until NXPREPAREFORTERMINATE sets them; never cleared again.
struct TerminatingFlags {
    uint8_t no_window_events = 0;  // MDI child and control window procedures raise no events
    uint8_t no_focus_events = 0;   // no focus-change events are sent to objects
    uint8_t no_painting = 0;       // controls and editor windows stop painting
    uint8_t no_focus_watch = 0;    // the hidden application window stops its focus poll
};
const TerminatingFlags& Terminating();
bool IsTerminating();

// Sets the four flags; 0.
int NXPREPAREFORTERMINATE();
// Leaves the program with the exit code: the message loop ends after the message being
// dispatched (the caller's code runs to its end first, so nothing is cut off in the middle).
int NXEXIT(int code);

// NXTERMINATE as the API hands it to a library. A library calls it from inside its own call, so
// nothing can be freed under it at once (the library's own code would go): the program's
// shut-down (ShutDownProgram: the windows, the macro timers and menus, the hidden windows, the
// libraries last, the spill file) runs once the message being dispatched is done. An exit
// already asked for keeps its code; otherwise the program ends with 0. 0.
int ApiTerminate();

// Clears the flags (tests that start again).
void ResetTerminatingFlags();

}  // namespace desktop
