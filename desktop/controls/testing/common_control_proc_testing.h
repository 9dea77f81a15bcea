// The functions of common_control_proc.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/controls/common_control_proc.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Installs the runner of routed input events; returns the previous one.
ControlCommandRunner SetControlCommandRunner(ControlCommandRunner runner);
// The interpreter that runs the events (null: the utility window's).
void SetControlInterpreter(Interpreter* in);
// Back to the start state (tests).
void ResetControlProcState();

}  // namespace desktop
