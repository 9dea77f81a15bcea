// Splitting a line in two.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// Cuts the line at `column`; the rest becomes a new line after it. Mode 0 ends the first part
// with the buffer's line end (text lines), mode 1 only cuts, mode 2 is mode 0 without clamping
// the column to the line.
int hSplitLine(EditBuffer& b, const LinePosition& position, int64_t column, int mode);

}  // namespace engine
