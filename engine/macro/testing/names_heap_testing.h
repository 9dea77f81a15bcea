// The functions of names_heap.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/core/names_heap.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The data of the handle's block, its length word, or null for handle 0, a handle out of range
// or one without a block.
char* NameHeapData(NameHeap* heap, uint16_t handle);

}  // namespace engine
