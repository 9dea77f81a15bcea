// Program start: the engine and the front end's hooks are installed, the engine is handed the
// command line (NXINIT), and with a display the main frame is made. RunProgram is the whole
// program: start, message loop, shut-down.
//
// States: not started -> record filled -> engine initialised (NXINIT answered 0) -> main frame
// shown (only with a display) -> message loop -> exit request -> either vetoed by "-on-exit"
// (back to the loop) or shut down (program_shutdown.h).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct ProgramSession;

// Starts the program in the session: engine memory, the front end's hooks, NXINIT, and (when
// `windowed`, the window system running) the main frame. -1 to go on to the message loop, else
// the program's exit code (the start failed, or the first macros already left the editor).
int32_t StartProgram(ProgramSession& program, int argc, char** argv, char** environment,
                     bool windowed);

// The whole program: engine start, main frame and loop when a display is there, shut-down.
// NORVEX_HEADLESS=1 or no DISPLAY: the engine starts, runs its first macros and the program
// ends at once, never waiting for a window.
int RunProgram(int argc, char** argv, char** environment);

}  // namespace desktop
