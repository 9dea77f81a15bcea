// The functions of view_points.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/editing/cursor/view_points.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The offset of the current view's line's point (down count dropped); the view's line number
// into `*line_number` when given. 0 when it cannot be computed.
int64_t QueryCursorPoint(int32_t* line_number);

}  // namespace engine
