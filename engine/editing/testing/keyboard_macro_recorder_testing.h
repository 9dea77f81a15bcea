// The functions of keyboard_macro_recorder.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

void SetMacroRunningFlag(int32_t value);

}  // namespace engine
