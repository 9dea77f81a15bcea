// The functions of clock.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "platform/os/clock.h"

namespace platform {

// Makes `source` the time source until the next call; null goes back to the system clock. The
// source must outlive its use.
void SetClockSource(const ClockSource* source);

}  // namespace platform
