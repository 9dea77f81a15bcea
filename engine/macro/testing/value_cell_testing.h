// The functions of value_cell.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// A string block with room for n bytes owned by the cell (kept when big enough); null when the
// user declines a large string or memory is short (the cell keeps its value).
lstr* PrepareStringCell(ValueMemory* vm, int32_t index, int32_t n);
// Grows a string cell's block to n bytes keeping min(n, length) bytes; null on failure.
lstr* ResizeStringKeep(ValueMemory* vm, int32_t index, int32_t n);

}  // namespace engine
