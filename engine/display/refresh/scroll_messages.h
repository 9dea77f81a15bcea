// The handlers of the window system's scroll messages for a window that shows rows: each moves
// the window's top (detaching it from the cursor) and repaints the window at once, outside the
// refresh cycle.
#pragma once

#include <cstdint>

#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Handlers of the scroll messages: a thumb moved to `pos`, the end of a scroll (clears the
// tracking flag).
void ScrollEditWindowHorizontally(WindowRecord* window, int32_t pos);
void ScrollEditWindowVertically(WindowRecord* window, int32_t pos);
void EndScrollEditWindow(WindowRecord* window);

}  // namespace engine
