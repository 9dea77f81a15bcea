// The functions of containers.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/core/containers.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The integer at the index of an array (the default past its length or for an empty value);
// a bad element or value halts and returns 1.
int ArrayIntElement(ValueMemory* vm, int32_t value, int32_t index, int32_t fallback, int32_t* out);

}  // namespace engine
