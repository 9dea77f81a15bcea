// Replacing a line's text.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// Replaces the line's text; with `keep_line_end` (text lines) its line-end bytes stay after the
// new text.
int hreplacelineb(EditBuffer& b, const LinePosition& position, const uint8_t* text, int64_t length,
                  bool keep_line_end);
int hreplaceline(EditBuffer& b, const LinePosition& position, const uint8_t* text, int64_t length);

}  // namespace engine
