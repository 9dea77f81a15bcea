// The functions of module_cache.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/modules/module_cache.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Drops the entry's data from memory: the data word keeps the file offset, bit 1 clears.
void EvictEntry(Interpreter& in, int32_t index);

}  // namespace engine
