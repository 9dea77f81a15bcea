// The functions of line_numbers.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_numbers.h"

namespace engine {

// GotoLine by walking the chain from its first block, without the line index: the reference
// the index is tested against.
int GotoLineByWalk(BlockCache& cache, int32_t n, LinePosition* position, TextStore& store);

}  // namespace engine
