// Inserting lines, and text into a line.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// Inserts a new line after the position's line (after its last piece); the position moves onto
// it. With `add_line_end` (text lines only) the buffer's line end follows the text, and a line
// it follows that lacks one gets it first.
int hinsertlineb(EditBuffer& b, LinePosition* position, const uint8_t* text, int64_t length,
                 bool add_line_end, LineFill* fill);
int hinsertline(EditBuffer& b, LinePosition* position, const uint8_t* text, int64_t length);

// Inserts `count` bytes before the byte at `column` (0-based, line ends counted); nothing when
// the column is beyond the line's end or count is 0.
int hInsertLineText(EditBuffer& b, const LinePosition& position, int64_t column,
                    const uint8_t* text, int64_t count, LineFill* fill);
int InsertLineChars(EditBuffer& b, const LinePosition& position, int64_t column, uint8_t c,
                    int64_t count);

}  // namespace engine
