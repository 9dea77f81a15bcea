// Deleting a line, and text of a line.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// Deletes the line; the position names the line that took its place, or the line before with
// -2024 when the buffer's last line was deleted.
int hdeleteline(EditBuffer& b, LinePosition* position);

// Deletes `count` bytes at `column` (line ends counted); nothing when the range goes beyond the
// line or count is 0.
int hDeleteLineText(EditBuffer& b, const LinePosition& position, int64_t column, int64_t count);

}  // namespace engine
