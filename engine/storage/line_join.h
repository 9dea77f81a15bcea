// Joining a line with the next.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// Appends the next line to this one (without this line's line end unless kept). -2024 on the
// last line, changing nothing.
int hJoinLine(EditBuffer& b, const LinePosition& position, bool keep_line_end);

}  // namespace engine
