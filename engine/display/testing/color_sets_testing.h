// The functions of color_sets.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/display/painting/color_sets.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The set the pool holds now (0 at start).
uint8_t ColorSetInForce();

}  // namespace engine
