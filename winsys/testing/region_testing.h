// What only the tests ask of a region: whether it holds a pixel, the model a test compares its
// rectangles with.
#pragma once

#include "winsys/base/region.h"

namespace winsys {

inline bool RegionContains(const Region& region, Point p) {
    for (const Rect& r : region.Rects())
        if (r.Contains(p)) return true;
    return false;
}

}  // namespace winsys
