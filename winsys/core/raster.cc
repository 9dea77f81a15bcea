// The rasteriser under every presentation-space drawing call.
//
// Each primitive is first drawn into a coverage mask over the part of the space it may reach;
// the mask is then applied once, clipped, with the primitive's colors and mixes. Applying once
// matters for the non-idempotent mixes: a figure drawn twice in XOR erases itself even where
// its own lines overlap. Polygons are filled by sampling pixel centres at integer coordinates
// (even-odd or winding), and their outline is added so that every vertex and edge pixel is
// inside, as the window system's inclusive coordinates promise.
#include <algorithm>
#include <cmath>

#include "winsys/core/pres_space_internal.h"

namespace winsys {

namespace {

// 8 x 8 patterns, row 0 at the bottom, bit 7 the leftmost pixel.
constexpr uint8_t kPatterns[][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // blank
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // diagonal 1 (rising)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // diagonal 2 (falling)
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // halftone
    {0xEF, 0xFF, 0xFE, 0xFF, 0xEF, 0xFF, 0xFE, 0xFF},  // dense 1
    {0xEE, 0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF},  // dense 2
    {0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB},  // dense 3
    {0xAA, 0xDD, 0xAA, 0x77, 0xAA, 0xDD, 0xAA, 0x77},  // dense 4
    {0x55, 0x22, 0x55, 0x88, 0x55, 0x22, 0x55, 0x88},  // dense 5
    {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44},  // dense 6
    {0x11, 0x00, 0x44, 0x00, 0x11, 0x00, 0x44, 0x00},  // dense 7
    {0x10, 0x00, 0x01, 0x00, 0x10, 0x00, 0x01, 0x00},  // dense 8
};
// PatternBit indexes the table by the enumerator's value without a range check, so a new Pattern
// needs its row here. The assertion catches a wrong count, but not rows in the wrong order.
static_assert(std::size(kPatterns) == size_t(Pattern::kDense8) + 1);

// Masking with 7 repeats the tile in both directions, for negative coordinates too: x = -1 gives
// column 7. For the vertical pattern (0x88), x = 0 and x = 4 test bits 7 and 3, which are both
// set.
bool PatternBit(Pattern p, int32_t x, int32_t y) {
    uint8_t row = kPatterns[size_t(p)][y & 7];
    return (row >> (7 - (x & 7))) & 1;
}

// Mixes each 8-bit channel by coverage a: 255 gives src, 0 gives dst. Adding 127 rounds the
// division to the nearest value: s = 200, d = 0, a = 2 gives 527 / 255 = 2, where plain truncation
// would give 1.
uint32_t Blend(uint32_t src, uint32_t dst, uint8_t a) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

uint32_t ApplyMix(Mix mix, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    switch (mix) {
        case Mix::kZero:
            r = 0;
            break;
        case Mix::kNotMergeSrc:
            r = ~(s | d);
            break;
        case Mix::kSubtract:
            r = ~s & d;
            break;
        case Mix::kNotCopySrc:
            r = ~s;
            break;
        case Mix::kMaskSrcNot:
            r = s & ~d;
            break;
        case Mix::kInvert:
            r = ~d;
            break;
        case Mix::kXor:
            r = s ^ d;
            break;
        case Mix::kNotMaskSrc:
            r = ~(s & d);
            break;
        case Mix::kAnd:
            r = s & d;
            break;
        case Mix::kNotXorSrc:
            r = ~(s ^ d);
            break;
        case Mix::kLeaveAlone:
            r = d;
            break;
        case Mix::kMergeNotSrc:
            r = ~s | d;
            break;
        case Mix::kOverpaint:
            r = s;
            break;
        case Mix::kMergeSrcNot:
            r = s | ~d;
            break;
        case Mix::kOr:
            r = s | d;
            break;
        case Mix::kOne:
            r = 0xFFFFFF;
            break;
    }
    // The complementing mixes also set the top eight bits, which are not part of the color.
    return r & 0xFFFFFF;
}

// Builds the result as a union of minterms. Each set bit i of the code contributes the bit
// positions where P, S and D have exactly the values spelled by i. For 0x5A the bits are 1, 3, 4
// and 6: D without P, or P without D, whatever S is, which is P ^ D.
uint32_t ApplyRop(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((rop >> i) & 1)) continue;
        uint32_t pm = (i & 4) ? p : ~p;
        uint32_t sm = (i & 2) ? s : ~s;
        uint32_t dm = (i & 1) ? d : ~d;
        out |= pm & sm & dm;
    }
    return out & 0xFFFFFF;
}

// The bits are read from bit 0 upward and repeat every 16 pixels. 0x3333 is two on, two off;
// 0x33FF is ten on, two off, two on, two off. Off bits still become background pixels in the mask,
// so even the invisible type can paint through the back mix.
uint16_t LineTypeBits(LineType t) {
    switch (t) {
        case LineType::kSolid:
            return 0xFFFF;
        case LineType::kDot:
            return 0x3333;
        case LineType::kShortDash:
            return 0x0F0F;
        case LineType::kDashDot:
            return 0x33FF;
        case LineType::kDoubleDot:
            return 0x0033;
        case LineType::kLongDash:
            return 0x0FFF;
        case LineType::kDashDoubleDot:
            return 0x333F;
        case LineType::kInvisible:
            return 0;
        case LineType::kAlternate:
            return 0x5555;
    }
    return 0xFFFF;
}

// An empty box is replaced before the size is computed, because a negative width cast to size_t
// would ask for a huge buffer.
Mask::Mask(const Rect& box) : box_(box.Empty() ? Rect{} : box) {
    px_.assign(size_t(box_.Width()) * size_t(box_.Height()), 0);
}

void Mask::FillRect(const Rect& r, uint8_t v) {
    // Writing through Set keeps the larger value, so filling with 1 leaves foreground pixels
    // already in the mask as they are.
    Rect c = r.Intersect(box_);
    for (int32_t y = c.bottom; y < c.top; ++y)
        for (int32_t x = c.left; x < c.right; ++x) Set(x, y, v);
}

void Mask::LineBits(Point a, Point b, uint16_t pattern, uint32_t* step) {
    // A line reaching far outside the mask is cut to it first (the walk below visits every
    // pixel), keeping the pattern's phase by counting the pixels cut away at the start.
    auto far = [](Point p) { return std::abs(p.x) > (1 << 15) || std::abs(p.y) > (1 << 15); };
    if (far(a) || far(b)) {
        double x0 = a.x, y0 = a.y, ddx = double(b.x) - a.x, ddy = double(b.y) - a.y;
        double t0 = 0, t1 = 1;
        // Narrows the visible parameter range [t0, t1] against one side of the box. Negative p
        // means the line enters across that side and may raise t0; positive p means it leaves and
        // may lower t1. With p zero the line runs parallel and only its position q decides. False
        // means nothing is left.
        auto clip = [&](double p, double q) {
            if (p == 0) return q >= 0;
            double r = q / p;
            if (p < 0) {
                if (r > t1) return false;
                if (r > t0) t0 = r;
            } else {
                if (r < t0) return false;
                if (r < t1) t1 = r;
            }
            return true;
        };
        // The limits lie one pixel outside the mask, so cut ends fall off it. From x = -40000 to
        // 40000 with left = 0, the cut is at x = -1 and the phase advances by 39999.
        double l = box_.left - 1, r = box_.right, bo = box_.bottom - 1, t = box_.top;
        if (!clip(-ddx, x0 - l) || !clip(ddx, r - x0) || !clip(-ddy, y0 - bo) || !clip(ddy, t - y0))
            return;
        Point na{int32_t(std::lround(x0 + t0 * ddx)), int32_t(std::lround(y0 + t0 * ddy))};
        Point nb{int32_t(std::lround(x0 + t1 * ddx)), int32_t(std::lround(y0 + t1 * ddy))};
        *step += uint32_t(std::max(std::abs(na.x - a.x), std::abs(na.y - a.y)));
        a = na;
        b = nb;
    }
    // Integer error stepping along the longer axis: max(dx, |dy|) + 1 pixels are visited, both
    // ends included. Equal points give one pixel.
    int32_t dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int32_t dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int32_t err = dx + dy;
    int32_t x = a.x, y = a.y;
    while (true) {
        bool on = (pattern >> (*step & 15)) & 1;
        // The counter belongs to the caller, so a following segment can carry on the pattern where
        // this one stopped.
        ++*step;
        Set(x, y, on ? 255 : 1);
        if (x == b.x && y == b.y) break;
        // Both tests use the error from before either step, which lets one pass move in x and y
        // together for a diagonal step.
        int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Mask::FillPolygons(const std::vector<std::vector<Point>>& polys, bool winding) {
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    for (const auto& poly : polys) {
        size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            Point a = poly[i], b = poly[(i + 1) % n];
            // Horizontal edges have no single crossing with a scanline and would divide by zero
            // below; the outline pass draws them.
            if (a.y == b.y) continue;
            if (a.y < b.y)
                edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), 1});
            else
                edges.push_back({double(b.x), double(b.y), double(a.x), double(a.y), -1});
        }
    }
    std::vector<std::pair<double, int>> xs;
    for (int32_t y = box_.bottom; y < box_.top; ++y) {
        xs.clear();
        double fy = y;
        for (const Edge& e : edges) {
            // The lower end counts and the upper does not, so a vertex joining two rising edges is
            // crossed once and the crossings of a closed figure stay paired.
            if (fy < e.y0 || fy >= e.y1) continue;
            double x = e.x0 + (fy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
            xs.push_back({x, e.dir});
        }
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            wind += xs[i].second;
            // With two nested squares drawn in the same direction, the running sum goes 1, 2, 1,
            // 0: winding fills the inner square, while alternate skips the span at i = 1.
            bool inside = winding ? wind != 0 : (i % 2) == 0;
            if (!inside) continue;
            double lo = std::max<double>(xs[i].first, box_.left);
            double hi = std::min<double>(xs[i + 1].first, box_.right);
            // Rounding both limits up takes the pixels with lo <= x < hi, so neighbouring spans
            // never share one. From 2.5 to 5.0 this sets 3 and 4.
            int32_t from = int32_t(std::ceil(lo));
            int32_t to = int32_t(std::ceil(hi));  // exclusive
            for (int32_t x = from; x < to; ++x) Set(x, y, 255);
        }
    }
    // The spans leave out right ends and the top row: a square from (0, 0) to (4, 4) has only 0..3
    // filled each way. The closed outline adds x = 4 and y = 4; with a solid pattern the phase has
    // no effect.
    uint32_t step = 0;
    for (const auto& poly : polys)
        for (size_t i = 0; i < poly.size(); ++i)
            LineBits(poly[i], poly[(i + 1) % poly.size()], 0xFFFF, &step);
}

// Fills one span per row between the outermost edge crossings, which suits a convex quad. Unlike
// FillPolygons it adds no outline, so just the pixel centres inside are set.
void Mask::FillQuad(const double qx[4], const double qy[4]) {
    double minY = *std::min_element(qy, qy + 4), maxY = *std::max_element(qy, qy + 4);
    int32_t y0 = std::max<int32_t>(box_.bottom, int32_t(std::ceil(minY)));
    int32_t y1 = std::min<int32_t>(box_.top - 1, int32_t(std::floor(maxY)));
    for (int32_t y = y0; y <= y1; ++y) {
        double lo = 1e18, hi = -1e18;
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            double ax = qx[i], ay = qy[i], bx = qx[(i + 1) % 4], by = qy[(i + 1) % 4];
            if ((y < std::min(ay, by)) || (y >= std::max(ay, by)) || ay == by) continue;
            double x = ax + (y - ay) * (bx - ax) / (by - ay);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            any = true;
        }
        // A row level with the topmost corner meets no edge, since upper ends are excluded.
        if (!any) continue;
        lo = std::max<double>(lo, box_.left);
        hi = std::min<double>(hi, box_.right);
        for (int32_t x = int32_t(std::ceil(lo)); x < int32_t(std::ceil(hi)); ++x) Set(x, y, 255);
    }
}

namespace {

// Applies the mask to one surface the space draws on. What it changes on a shown surface (the
// desktop or a layer, whose (0, 0) lies at `shown` on the desktop) is marked for presenting.
void RenderInto(const TargetSurface& t, const Mask& mask, const Paint& paint, const Point* shown) {
    Rect box = mask.Box().Offset(t.origin.x, t.origin.y);
    Region area = t.clip;
    // Get does no bounds check; cutting the clip to the mask's box keeps every lookup in range.
    // The cut is made on a copy, so the target's own clip is unchanged.
    area.Intersect(box);
    for (const Rect& r : area.Rects()) {
        for (int32_t y = r.bottom; y < r.top; ++y) {
            for (int32_t x = r.left; x < r.right; ++x) {
                int32_t mx = x - t.origin.x, my = y - t.origin.y;
                uint8_t v = mask.Get(mx, my);
                if (v == 0) continue;
                // The pattern is anchored to space coordinates, not to the surface or figure, so
                // separately drawn areas join without a seam.
                bool fore = v >= 2 &&
                            (paint.pattern == Pattern::kSolid || PatternBit(paint.pattern, mx, my));
                uint32_t dst = t.surface->Get(x, y) & 0xFFFFFF;
                uint32_t out;
                if (!fore) {
                    if (paint.backMix == Mix::kLeaveAlone) continue;
                    out = ApplyMix(paint.backMix, paint.back, dst);
                } else if (v == 255 || paint.mix != Mix::kOverpaint) {
                    // Bitwise mixes cannot be applied partially, so coverage is cut at half: 128
                    // and up counts as a full pixel, less leaves the pixel alone.
                    if (v < 128) continue;
                    out = ApplyMix(paint.mix, paint.color, dst);
                } else {
                    out = Blend(paint.color, dst, v);
                }
                // Colors are computed on 24 bits, so the alpha byte is put back as opaque.
                t.surface->Set(x, y, 0xFF000000 | out);
            }
        }
        if (shown) MarkDirty(r.Offset(shown->x, shown->y));
    }
}

}  // namespace

void Render(const PresSpace& ps, const Mask& mask, const Paint& paint) {
    const Target& t = TargetOf(ps);
    if (!t.surface) return;
    const Point desktop{0, 0};
    // A target that is not the desktop, such as a bitmap, passes no position and marks nothing for
    // presenting. The layer gets its own pass because mixes such as XOR must read that surface's
    // own pixels.
    RenderInto(t, mask, paint, t.surface == &S().desktop ? &desktop : nullptr);
    if (t.layer.surface) RenderInto(t.layer, mask, paint, &t.layer.shift);
}

}  // namespace winsys
