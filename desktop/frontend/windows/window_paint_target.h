// The painter's target for an editor window: the window's own presentation space (the screen
// record's paint context), in the window's top-down pixels.
//
// Colors arrive as the color pool keeps them (red in the low byte) and go to the window
// system as RGB. The font of a text run is a variant of the window's font set (0 plain,
// 1 bold, 2 italic, 3 underlined); each variant is bound to the space once, under its own local
// id, the first time it draws.
#pragma once

#include <array>
#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/painting/paint_target.h"
#include "winsys/core/pres_space.h"

namespace engine { struct EditScreen; }

namespace desktop {

class WindowPaintTarget final : public PaintTarget {
  public:
    // `screen` must outlive the target; its window and paint context are read at each call,
    // so a geometry set-up that replaces them is followed.
    explicit WindowPaintTarget(const EditScreen* screen) : screen_(screen) {}

    void FillRect(const PaintRect& r, int32_t rgb) override;
    void DrawText(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                  int32_t count, int32_t foreground, int32_t background, int32_t font,
                  bool fill) override;
    void DrawUtf8Text(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                      int32_t count, const int32_t* increments, int32_t foreground,
                      int32_t background, int32_t font, bool fill) override;
    // Characters in a font whose advances differ from the columns go one by one.
    void DrawTextSpaced(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                        int32_t count, const int32_t* increments, int32_t foreground,
                        int32_t background, int32_t font) override {
        DrawTextOneByOne(*this, clip, x, top, text, count, increments, foreground, background,
                         font);
    }
    PaintRect ScrollRect(const PaintRect& rect, int32_t dy, const PaintRect& clip) override;
    void VerticalLine(int32_t x, int32_t top, int32_t bottom, int32_t rgb) override;
    void ToggleFocusRect(const PaintRect& r) override;
    void ShowTextCursor(bool show) override;
    void FrameRect(const PaintRect& r, int32_t pen, int32_t rgb) override {
        FrameRectWithFills(*this, r, pen, rgb);
    }
    void DottedRect(const PaintRect& r, int32_t dot_rgb, int32_t gap_rgb) override {
        DottedRectWithFills(*this, r, dot_rgb, gap_rgb);
    }
    // Pictures of the names table, from the installed picture source (picture_source.h).
    void DrawPicture(int32_t picture, const PaintRect& dest, const PaintRect& source,
                     uint8_t rop) override;

  private:
    // Text in the font variant; with increments the bytes are UTF-8 spaced by them.
    void DrawChars(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                   int32_t count, const int32_t* utf8_increments, int32_t foreground,
                   int32_t background, int32_t font, bool fill);
    struct BoundFont {
        int32_t index = -1;  // font-table index bound under the variant's id; -1 none
        int32_t ascent = 0;
    };
    winsys::Hwnd Window() const;
    winsys::Hps Space() const;
    int32_t Height() const;
    winsys::Rect ToPm(const PaintRect& r) const;
    // Selects the variant's font; its ascent.
    int32_t SelectVariant(int32_t variant);

    const EditScreen* screen_;
    std::array<BoundFont, 4> bound_{};
};

}  // namespace desktop
