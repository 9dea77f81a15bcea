// The functions of default_options.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/editing/settings/default_options.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Back to the built-in defaults; the macro variables behind option 36 are looked up afresh.
void ResetDefaultOptions();

}  // namespace engine
