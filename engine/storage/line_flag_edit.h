// Changing a line's flags and its old line number.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// Sets the line's 23 flag bits: with an or-mask, (old | or) & ~and_not; with only an and-not
// mask, old & ~and_not; otherwise `value`. Counters and imaginary totals follow.
int SetLineFlagBits(EditBuffer& b, const LinePosition& position, uint32_t value, uint32_t or_mask,
                    uint32_t and_not_mask);
// Stores the line's old line number (25 bits); the old one is recorded for undo first.
void SetOldLineNumber(EditBuffer& b, const LinePosition& position, uint32_t number);

}  // namespace engine
