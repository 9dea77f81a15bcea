// What the painter draws on: the presentation space of a window, in the window's own top-down
// pixels. The front end implements it over its presentation-space wrapper; tests implement it
// over the window system's memory spaces and compare the pixels.
#pragma once

#include <cstdint>

// A rectangle in top-down pixels; right and bottom are exclusive.
struct PaintRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
};

class PaintTarget {
  public:
    virtual ~PaintTarget() = default;
    virtual void FillRect(const PaintRect& r, int32_t rgb) = 0;
    // Draws the characters with the left edge of the first at x and the top of their cells at
    // `top`, clipped to `clip`. With `fill` the clip rectangle is filled with the background
    // first; without it only the character cells are.
    virtual void DrawText(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                          int32_t count, int32_t foreground, int32_t background, int32_t font,
                          bool fill) = 0;
    // Moves the pixels of `rect` down by dy (negative: up), only within `clip`; returns the
    // part of `clip` the move uncovered (empty when none).
    virtual PaintRect ScrollRect(const PaintRect& rect, int32_t dy, const PaintRect& clip) = 0;
    // A one-pixel vertical line from top to bottom (exclusive).
    virtual void VerticalLine(int32_t x, int32_t top, int32_t bottom, int32_t rgb) = 0;
    // Draws a dotted rectangle by inverting: drawing it twice restores what was under it.
    virtual void ToggleFocusRect(const PaintRect& r) = 0;
    // Hides (false) or shows the window's text cursor around a paint.
    virtual void ShowTextCursor(bool show) = 0;
};
