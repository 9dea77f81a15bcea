#include "engine/editing/records/engine_block_heap.h"

#include "common/block_heap.h"
#include "engine/editing/records/modal_state.h"

namespace engine {

int InitEngineBlockHeap(int64_t arena_bytes, int32_t cell_capacity) {
    ResetModalState();  // frees the result's block in the old heap, while it is still there
    return InitBlockHeap(arena_bytes, cell_capacity);
}

}  // namespace engine
