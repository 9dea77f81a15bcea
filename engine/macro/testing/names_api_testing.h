// The functions of names_api.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/exports/names_api.h"

// Sets up the engine's names heap and names table; 0 or -3002.
int InitEngineNamesTable();
