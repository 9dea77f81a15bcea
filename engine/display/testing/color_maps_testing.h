// The functions of color_maps.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/display/coloring/color_maps.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Puts both maps back to the editor's start-up values.
void ResetColorMaps();

}  // namespace engine
