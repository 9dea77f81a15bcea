// The functions of system_value_builtins.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/builtins/system/system_value_builtins.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The nesting of variable waits now running (for tests).
int32_t VariableWaitDepth();

}  // namespace engine
