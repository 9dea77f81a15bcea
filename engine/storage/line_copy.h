// Copying a line, or text of a line, from a buffer into another or the same one.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// Inserts a copy of the source line after the destination's line (the destination position
// moves onto it). With `convert_line_end` the source's line end is dropped and the
// destination's added; without it the bytes are copied as they are.
int hCopyLine(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
              const LinePosition& source_position, bool convert_line_end);

// Inserts `count` bytes of the source line from its 0-based `source_column` (line ends
// counted) into the destination line before the byte at `destination_column`; a count that
// runs past the source line's end is cut there. Source and destination may be the same line.
int hCopyLineText(EditBuffer& destination, const LinePosition& destination_position,
                  int64_t destination_column, TextStore& source,
                  const LinePosition& source_position, int64_t source_column, int64_t count);

}  // namespace engine
