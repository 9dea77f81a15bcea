/*
 * Keeps the terminating flags of the process and passes exit codes on as exit requests. Raising
 * the flags and asking for the exit are separate calls: neither one does the other's part.
 */
#include "desktop/frontend/program_termination.h"

#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/program_exit_request.h"

namespace desktop {

namespace {

TerminatingFlags g_terminating;

}  // namespace

const TerminatingFlags& Terminating() {
    return g_terminating;
}

bool IsTerminating() {
    return g_terminating.no_window_events != 0;
}

int NXPREPAREFORTERMINATE() {
    g_terminating = {1, 1, 1, 1};
    SuppressFocusEvents(true);
    return 0;
}

int NXEXIT(int code) {
    RequestProgramExit(code);
    return 0;
}

int ApiTerminate() {
    int32_t code = 0;
    ProgramExitRequested(&code);
    RequestProgramExit(code);
    return 0;
}

void ResetTerminatingFlags() {
    g_terminating = {};
}

}  // namespace desktop
