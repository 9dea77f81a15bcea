// Built-in 249: puts the current window's view at a pixel position, as a mouse click or a
// restored window layout gives it: the horizontal scroll in pixels and the cursor's screen row
// from a y in pixels.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;

// 249 x y: the view's horizontal scroll becomes x (a negative x: 0) and its cursor row
// y / the window's line height, kept within the window's rows; hex views take the same row
// pitch. Halts with -2073 when the window shows no buffer or has no rows.
int ViewPixelPositionBuiltin(ValueMemory* vm);

}  // namespace engine
