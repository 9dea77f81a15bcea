// The functions of os_fault.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "platform/os/os_fault.h"

namespace platform {

void OsSetWriteFaults(const OsWriteFaultPlan& plan);
void OsClearWriteFaults();

}  // namespace platform
