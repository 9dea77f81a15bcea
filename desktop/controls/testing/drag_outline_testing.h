// The functions of drag_outline.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/controls/forms/drag_outline.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Number of rectangles in the list.
int32_t DragRectangleCount();
bool IsOutlineDrawingOn();

}  // namespace desktop
