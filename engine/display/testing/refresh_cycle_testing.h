// The functions of refresh_cycle.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/display/refresh/refresh_cycle.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The start-up banner shows again at the next cycle (a new engine start).
void ForgetStartBanner();

}  // namespace engine
