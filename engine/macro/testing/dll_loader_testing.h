// The functions of dll_loader.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include <string>
#include <vector>

#include "engine/macro/modules/dll_loader.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Directories searched after NORVEXBIN and the executable's own; relative ones are skipped.
void SetDllFallbackDirectories(std::vector<std::string> directories);

}  // namespace engine
