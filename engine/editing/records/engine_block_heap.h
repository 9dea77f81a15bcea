// The engine's block heap made afresh, together with the engine-wide state that keeps a handle
// into it.
//
// The modal result is the one block handle held outside the records. A heap made afresh hands
// its handles out from 1 again, so a result handle kept from the old heap would name nothing
// (the next result could not be stored) or another owner's new block (the next result would
// overwrite it). The modal state is therefore forgotten whenever the heap is rebuilt.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Forgets the modal state, then replaces the engine's block heap with an empty one of the
// given size (InitBlockHeap). 0, or -1 when memory is short.
int InitEngineBlockHeap(int64_t arena_bytes, int32_t cell_capacity);

}  // namespace engine
