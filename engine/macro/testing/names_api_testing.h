// The functions of names_api.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/exports/names_api.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Sets up the engine's names heap and names table; 0 or -3002.
int InitEngineNamesTable();

}  // namespace engine
