/*
 * Keeps a pixel set as non-overlapping rectangles by cutting and rebuilding the list. Subtract
 * does the splitting, and Add relies on it to clear room before appending. The overloads taking a
 * Region feed the rectangle versions one at a time, except Intersect, which tests pairs.
 */
#include "winsys/base/region.h"

namespace winsys {

Rect Region::Bounds() const {
    if (rects_.empty()) return {};
    // Starts from a real member; starting from the zero rectangle would stretch the bounds to the
    // origin.
    Rect b = rects_[0];
    for (const Rect& r : rects_) {
        if (r.left < b.left) b.left = r.left;
        if (r.bottom < b.bottom) b.bottom = r.bottom;
        if (r.right > b.right) b.right = r.right;
        if (r.top > b.top) b.top = r.top;
    }
    return b;
}

void Region::Subtract(const Rect& cut) {
    if (cut.Empty()) return;
    std::vector<Rect> out;
    out.reserve(rects_.size() + 4);
    for (const Rect& r : rects_) {
        // {0,0,10,10} minus {3,4,6,8} leaves {0,0,10,4}, {0,8,10,10}, {0,4,3,8} and {6,4,10,8}:
        // area 88, which is 100 less the 12 cut away.
        Rect i = r.Intersect(cut);
        if (i.Empty()) {
            out.push_back(r);
            continue;
        }
        // Bands below and above the cut span the full width; the side pieces span the cut's rows.
        if (r.bottom < i.bottom) out.push_back({r.left, r.bottom, r.right, i.bottom});
        if (i.top < r.top) out.push_back({r.left, i.top, r.right, r.top});
        if (r.left < i.left) out.push_back({r.left, i.bottom, i.left, i.top});
        if (i.right < r.right) out.push_back({i.right, i.bottom, r.right, i.top});
    }
    rects_.swap(out);
}

void Region::Add(const Rect& r) {
    if (r.Empty()) return;
    // Removes the overlap first, so pixels already covered are not held twice.
    Subtract(r);
    rects_.push_back(r);
}

void Region::Intersect(const Rect& clip) {
    std::vector<Rect> out;
    for (const Rect& r : rects_) {
        Rect i = r.Intersect(clip);
        if (!i.Empty()) out.push_back(i);
    }
    rects_.swap(out);
}

void Region::Add(const Region& o) {
    for (const Rect& r : o.rects_) Add(r);
}

void Region::Subtract(const Region& o) {
    for (const Rect& r : o.rects_) Subtract(r);
}

void Region::Intersect(const Region& o) {
    std::vector<Rect> out;
    for (const Rect& a : rects_)
        for (const Rect& b : o.rects_) {
            Rect i = a.Intersect(b);
            if (!i.Empty()) out.push_back(i);  // pieces stay disjoint: both inputs are
        }
    rects_.swap(out);
}

void Region::Offset(int32_t dx, int32_t dy) {
    for (Rect& r : rects_) r = r.Offset(dx, dy);
}

}  // namespace winsys
