// NullPaintTarget: a PaintTarget whose drawings beyond the primitives are made of the
// primitives (characters one by one, frames of fills) and that has no pictures. Tests derive
// from it and define the primitives; the production target derives from PaintTarget itself, so
// the compiler holds it to every method.
#pragma once

#include "engine/display/painting/paint_target.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class NullPaintTarget : public PaintTarget {
  public:
    void DrawTextSpaced(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                        int32_t count, const int32_t* increments, int32_t foreground,
                        int32_t background, int32_t font) override {
        DrawTextOneByOne(*this, clip, x, top, text, count, increments, foreground, background,
                         font);
    }
    // The first byte of each character that takes width.
    void DrawUtf8Text(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                      int32_t count, const int32_t* increments, int32_t foreground,
                      int32_t background, int32_t font, bool fill) override {
        if (fill) FillRect(clip, background);
        for (int32_t i = 0; i < count; x += increments[i], ++i)
            if (increments[i] != 0)
                DrawText(clip, x, top, text + i, 1, foreground, background, font, false);
    }
    void FrameRect(const PaintRect& r, int32_t pen, int32_t rgb) override {
        FrameRectWithFills(*this, r, pen, rgb);
    }
    void DottedRect(const PaintRect& r, int32_t dot_rgb, int32_t gap_rgb) override {
        DottedRectWithFills(*this, r, dot_rgb, gap_rgb);
    }
    void DrawPicture(int32_t picture, const PaintRect& dest, const PaintRect& source,
                     uint8_t rop) override {}
};

}  // namespace engine
