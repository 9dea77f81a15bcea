// The common control procedure's view of windowless children (images): finding the one under
// the pointer and painting them into a presentation space the procedure already holds.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/core/pres_space.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The visible windowless child of the object whose rectangle holds the screen point (top-down
// desktop pixels); the last one in child order when several do (it is drawn on top). Null when
// none or the object has no window.
WindowRecord* FindWindowlessChildAt(WindowRecord* object, int32_t x, int32_t y);

// Paints the object's windowless children into `hps` (a space of the object's client window),
// limited to `clip` (bottom-up window pixels). Each image's rectangle is then excluded from the
// space's clip region, so that later drawing leaves it alone.
void PaintWindowlessChildrenInSpace(WindowRecord* object, winsys::Hps hps,
                                    const winsys::Rect& clip);

}  // namespace desktop
