// Whether ON-RESIZE is held back now. The windows the program moves and sizes itself (the
// controls while they set an object's geometry from its properties) raise no ON-RESIZE for
// it: the macro that asked for the geometry already knows it. The controls keep the flags and
// install the query; without it nothing is held back.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

using ResizeSuppressionQuery = bool (*)();
// Installs the query (null: none); returns the previous one.
ResizeSuppressionQuery SetResizeSuppressionQuery(ResizeSuppressionQuery query);
bool ResizeEventsSuppressed();

}  // namespace desktop
