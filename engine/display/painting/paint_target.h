// What the painter draws on: the presentation space of a window, in the window's own top-down
// pixels. The front end implements it over its presentation-space wrapper; tests implement it
// over the window system's memory spaces and compare the pixels.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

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

    // Draws characters each increments[i] pixels right of the previous one (a font whose own
    // advances differ from the row's columns), clipped to `clip`, which is filled with the
    // background first. A target that cannot space characters draws them one by one
    // (DrawTextOneByOne).
    virtual void DrawTextSpaced(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                                int32_t count, const int32_t* increments, int32_t foreground,
                                int32_t background, int32_t font) = 0;
    // Draws a UTF-8 row's bytes: each valid sequence is one character drawn at its first byte,
    // each byte increments[i] pixels right of the previous one (the other bytes of a sequence
    // take 0), clipped to `clip`, which is filled with the background first when `fill`. A
    // target that cannot draw UTF-8 draws the first byte of each character that takes width.
    virtual void DrawUtf8Text(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                              int32_t count, const int32_t* increments, int32_t foreground,
                              int32_t background, int32_t font, bool fill) = 0;
    // The outline of a rectangle drawn with a pen `pen` pixels wide, inside the rectangle
    // (FrameRectWithFills makes it of four fills).
    virtual void FrameRect(const PaintRect& r, int32_t pen, int32_t rgb) = 0;
    // A dotted rectangle drawn opaquely, black dots on white: drawing it again changes
    // nothing (row frames; the focus rectangle toggles instead). DottedRectWithFills makes it
    // of one-pixel fills.
    virtual void DottedRect(const PaintRect& r, int32_t dot_rgb, int32_t gap_rgb) = 0;
    // Combines the `source` part of a picture of the names table with what `dest` shows, by
    // the raster operation `rop`, scaled to `dest`. A target without pictures draws nothing.
    virtual void DrawPicture(int32_t picture, const PaintRect& dest, const PaintRect& source,
                             uint8_t rop) = 0;
};

// Drawings composed of a target's own primitives, for targets that have nothing better.
// DrawTextSpaced: the clip filled, then each character drawn alone at its place.
void DrawTextOneByOne(PaintTarget& target, const PaintRect& clip, int32_t x, int32_t top,
                      const uint8_t* text, int32_t count, const int32_t* increments,
                      int32_t foreground, int32_t background, int32_t font);
// FrameRect: four fills, the top and bottom edges across the whole width.
void FrameRectWithFills(PaintTarget& target, const PaintRect& r, int32_t pen, int32_t rgb);
// DottedRect: one-pixel fills alternating between the dot and the gap color, a pixel's
// color fixed by its position, so drawing it again changes nothing.
void DottedRectWithFills(PaintTarget& target, const PaintRect& r, int32_t dot_rgb, int32_t gap_rgb);

}  // namespace engine
