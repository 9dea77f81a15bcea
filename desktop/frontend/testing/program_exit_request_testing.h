// The functions of program_exit_request.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/program_exit_request.h"

namespace desktop {

void ClearProgramExitRequest();

}  // namespace desktop
