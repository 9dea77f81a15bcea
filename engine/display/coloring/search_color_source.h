// The display's side of color searches: candidates are tested against the colors the color
// coding gives the text (color_search.h). Installed once at start.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

// Installs the display's colors for the search front end.
void InstallDisplaySearchColors();

}  // namespace engine
