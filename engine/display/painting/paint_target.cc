/*
 * Builds spaced text, frames and dotted rectangles from a target's FillRect and DrawText alone,
 * keeping no state between calls.
 */
#include "engine/display/painting/paint_target.h"

#include <algorithm>

namespace engine {

void DrawTextOneByOne(PaintTarget& target, const PaintRect& clip, int32_t x, int32_t top,
                      const uint8_t* text, int32_t count, const int32_t* increments,
                      int32_t foreground, int32_t background, int32_t font) {
    // Filled once up front, because filling at every character would erase the ones before it.
    target.FillRect(clip, background);
    for (int32_t i = 0; i < count; x += increments[i], ++i)
        target.DrawText(clip, x, top, text + i, 1, foreground, background, font, false);
}

void FrameRectWithFills(PaintTarget& target, const PaintRect& r, int32_t pen, int32_t rgb) {
    if (r.Empty() || pen <= 0) return;
    // The min and max keep a pen wider than the rectangle inside it.
    target.FillRect({r.left, r.top, r.right, std::min(r.top + pen, r.bottom)}, rgb);
    target.FillRect({r.left, std::max(r.bottom - pen, r.top), r.right, r.bottom}, rgb);
    target.FillRect({r.left, r.top, std::min(r.left + pen, r.right), r.bottom}, rgb);
    target.FillRect({std::max(r.right - pen, r.left), r.top, r.right, r.bottom}, rgb);
}

void DottedRectWithFills(PaintTarget& target, const PaintRect& r, int32_t dot_rgb,
                         int32_t gap_rgb) {
    auto dot = [&](int32_t x, int32_t y) {
        // Neighbors alternate by the parity of x + y: (2, 3) takes the gap color, (3, 3) the dot
        // color.
        target.FillRect({x, y, x + 1, y + 1}, ((x + y) & 1) == 0 ? dot_rgb : gap_rgb);
    };
    for (int32_t x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    // The corners were drawn above, so the sides leave out the first and last pixel rows.
    for (int32_t y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
}

}  // namespace engine
