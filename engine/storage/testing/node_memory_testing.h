// The functions of node_memory.h that only tests call: kept out of that header, so that it
// declares only what the editor uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/node_memory.h"

namespace engine {

// Chunks mapped, the spare and the lazily given-back ones included.
int32_t ChunkCount(const NodeMemory& memory);

}  // namespace engine
