// The per-character attribute bytes of lines.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// Per-character attribute bytes of a line range. Setting: `count` bytes from `values` (count
// < 0: -count copies of values[0]), or from the fill; nothing for a column outside the line.
// A block without room for its attribute array is split first.
int SetCharAttributes(EditBuffer& b, const LinePosition& position, const uint8_t* values,
                      int64_t count, int64_t column, LineFill* fill);
// Copies the attribute bytes of a range (zeros where a block has none); 1 when any block of the
// range carries attribute bytes, else 0.
int GetCharAttributes(BlockCache& cache, TextStore& store, const LinePosition& position,
                      uint8_t* destination, int64_t count, int64_t column);

}  // namespace engine
