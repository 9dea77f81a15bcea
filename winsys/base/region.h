// A region: a set of pixels kept as disjoint rectangles.
//
// Used for update regions, clip regions and visible regions. The rectangles never overlap, so
// area, emptiness and point tests are plain sums and scans. Operations split rectangles the
// simple way (a rectangle minus another leaves at most four pieces); regions here stay small
// (a few dozen rectangles), which is what windows and paints produce.
#pragma once

#include <vector>

#include "winsys/base/types.h"

namespace winsys {

class Region {
  public:
    Region() = default;
    explicit Region(const Rect& r) { Add(r); }

    bool Empty() const { return rects_.empty(); }
    const std::vector<Rect>& Rects() const { return rects_; }
    Rect Bounds() const;

    void Clear() { rects_.clear(); }
    void Add(const Rect& r);  // union
    void Subtract(const Rect& r);
    void Intersect(const Rect& r);
    void Add(const Region& o);
    void Subtract(const Region& o);
    void Intersect(const Region& o);
    void Offset(int32_t dx, int32_t dy);

  private:
    std::vector<Rect> rects_;  // disjoint, none empty
};

}  // namespace winsys
