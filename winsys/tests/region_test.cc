// Regions against a plain pixel grid: random unions, subtractions and intersections must
// cover exactly the pixels the grid says, with disjoint rectangles.
#include "winsys/base/region.h"
#include "winsys/testing/region_testing.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using winsys::Rect;
using winsys::Region;

// Rectangle edges are drawn from 0 to this value inclusive, so no operand reaches outside the grid
// and a full scan of it misses no pixel.
constexpr int kSize = 24;

// The reference model: one flag per pixel, starting clear to match a default-constructed Region.
struct Grid {
    bool px[kSize][kSize] = {};
    // The op codes must match those in the random test: 0 adds, 1 subtracts, 2 intersects. The
    // whole grid is walked because intersecting also clears pixels outside r.
    void Apply(const Rect& r, int op) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                bool in = r.Contains({x, y});
                if (op == 0) px[y][x] = px[y][x] || in;
                if (op == 1) px[y][x] = px[y][x] && !in;
                if (op == 2) px[y][x] = px[y][x] && in;
            }
    }
};

// The summed areas of the region's rectangles: its pixel count only while no two overlap.
int64_t RectangleArea(const Region& r) {
    int64_t area = 0;
    for (const Rect& rect : r.Rects()) area += int64_t(rect.Width()) * rect.Height();
    return area;
}

// An ASSERT here leaves only this function, so a caller that loops has to check HasFatalFailure
// itself.
void ExpectSame(const Region& r, const Grid& g) {
    int64_t count = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            ASSERT_EQ(RegionContains(r, {x, y}), g.px[y][x]) << x << "," << y;
            count += g.px[y][x];
        }
    EXPECT_EQ(RectangleArea(r), count);  // equal only when no two rectangles overlap
}

TEST(RegionTest, RandomOperationsMatchAPixelGrid) {
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    auto coord = [&] { return int32_t(rng() % (kSize + 1)); };
    for (int round = 0; round < 200; ++round) {
        Region r;
        Grid g;
        for (int step = 0; step < 12; ++step) {
            int32_t x0 = coord(), x1 = coord(), y0 = coord(), y1 = coord();
            // Sorting the draws keeps the edges in order. Two equal draws give a rectangle without
            // area, so empty operands are tried too.
            Rect rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
            int op = int(rng() % 3);
            if (op == 0) r.Add(rect);
            if (op == 1) r.Subtract(rect);
            if (op == 2) r.Intersect(rect);
            g.Apply(rect, op);
            ExpectSame(r, g);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(RegionTest, RegionOperandsAndOffsets) {
    Region a(Rect{0, 0, 10, 10});
    Region b(Rect{5, 5, 15, 15});
    Region u = a;
    u.Add(b);
    // 100 + 100 less the shared 5 by 5 square, counted once: 175.
    EXPECT_EQ(RectangleArea(u), 175);
    EXPECT_EQ(u.Bounds(), (Rect{0, 0, 15, 15}));
    Region i = a;
    i.Intersect(b);
    EXPECT_EQ(RectangleArea(i), 25);
    Region d = a;
    d.Subtract(b);
    EXPECT_EQ(RectangleArea(d), 75);
    d.Offset(100, 0);
    EXPECT_TRUE(RegionContains(d, {100, 0}));
    // Moved back by 100 this is (7, 7), inside the corner that b cut away.
    EXPECT_FALSE(RegionContains(d, {107, 7}));
    EXPECT_TRUE(Region(Rect{3, 3, 3, 9}).Empty());
}

}  // namespace
