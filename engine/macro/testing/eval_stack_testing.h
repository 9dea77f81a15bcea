// The functions of eval_stack.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/core/eval_stack.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

int32_t StackDepth(const ValueMemory* vm);

}  // namespace engine
