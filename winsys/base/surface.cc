/*
 * Allocates pixel surfaces and copies rectangles between them, clipping against source and target
 * so that the copy reaches Get and Set only with points inside.
 */
#include "winsys/base/surface.h"

namespace winsys {

Surface::Surface(int32_t width, int32_t height, uint32_t fill)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(size_t(width_) * size_t(height_), fill) {}

void Surface::CopyFrom(const Surface& src, const Rect& from, Point to) {
    Rect s = from.Intersect(src.Bounds());
    for (int32_t y = s.bottom; y < s.top; ++y) {
        // Measured from the unclipped corner: with from.bottom -2 and to.y 0, source row 0 lands
        // on row 2.
        int32_t ty = to.y + (y - from.bottom);
        if (ty < 0 || ty >= height_) continue;
        for (int32_t x = s.left; x < s.right; ++x) {
            int32_t tx = to.x + (x - from.left);
            if (tx < 0 || tx >= width_) continue;
            Set(tx, ty, src.Get(x, y));
        }
    }
}

Surface Surface::Extract(const Rect& r) const {
    Rect c = r.Intersect(Bounds());
    Surface out(c.Width(), c.Height());
    out.CopyFrom(*this, c, {0, 0});
    return out;
}

}  // namespace winsys
