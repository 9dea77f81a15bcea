/*
 * Draws an edit screen into its window: fills, text in four font variants, scrolling, the focus
 * frame, the text cursor and pictures. The window and its presentation space are read from the
 * screen record when needed, and top-down rectangles go through ToPm, which flips them by the
 * window's current height. Both text methods end in DrawChars, where SelectVariant chooses the
 * font and returns the ascent that places the baseline. Fonts already created are remembered
 * between draws in bound_.
 */
#include "desktop/frontend/windows/window_paint_target.h"

#include <algorithm>
#include <string_view>

#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/frontend_screen_host.h"
#include "desktop/frontend/picture_source.h"
#include "desktop/frontend/windows/colors.h"
#include "engine/display/screen/edit_screen.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Local ids of the font variants in the window's space (the plain editor font of a new space
// is kEditorPlainFontId, below these).
constexpr int32_t kFirstVariantId = 20;

// Apply it once per colour: FillRect converts by itself, so DrawChars and VerticalLine hand it
// their colours unconverted.
int32_t Rgb(int32_t pool_color) {
    return int32_t(ColorRefToRgb(uint32_t(pool_color)));
}

}  // namespace

winsys::Hwnd WindowPaintTarget::Window() const {
    return winsys::Hwnd(screen_->window);
}

winsys::Hps WindowPaintTarget::Space() const {
    return winsys::Hps(uint32_t(screen_->paint_context));
}

// The live window height is preferred, and the height stored in the screen is used only when the
// query fails. Rectangles here are bottom-up, so top is the larger value.
int32_t WindowPaintTarget::Height() const {
    winsys::Rect r;
    return winsys::QueryWindowRect(Window(), &r) ? r.top - r.bottom : screen_->height;
}

// Edges are exclusive, so no minus 1 is needed: in a 400-high window, rows 100 to 120 become
// bottom 280 and top 300.
winsys::Rect WindowPaintTarget::ToPm(const PaintRect& r) const {
    const int32_t h = Height();
    return {r.left, h - r.bottom, r.right, h - r.top};
}

// Makes a variant the space's current font and returns its ascent. Variants outside 0 to 3 are
// clamped, and one without a font in the set uses the editor font. The caller has to put the
// former font back, as DrawChars does.
int32_t WindowPaintTarget::SelectVariant(int32_t variant) {
    variant = std::clamp(variant, 0, 3);
    const FontSet* set = screen_->font_set.get();
    const int32_t index = set != nullptr && set->fonts[variant] > 0 ? set->fonts[variant]
                                                                     : EditorFontIndex();
    BoundFont& bound = bound_[size_t(variant)];
    const int32_t id = kFirstVariantId + variant;
    // A font is created only when the variant's index has changed; otherwise its local id, such as
    // 22 for variant 2, is just selected again. The test compares indexes only, not the space in
    // which the id was created.
    if (bound.index != index) {
        const winsys::FontAttrs* attrs = GetFontAttrs(index);
        if (attrs == nullptr || winsys::CreateLogFont(Space(), id, *attrs) == winsys::FONT_ERROR) {
            // When the font can't be had, the plain font stands in for this draw. The binding
            // keeps its old index, so the next draw tries again.
            winsys::SetCharSet(Space(), kEditorPlainFontId);
            TextFontMetrics m;
            return ReadSpaceFont(Space(), &m) ? m.ascent : 0;
        }
        bound.index = index;
        // The font must be selected before its metrics are read, because ReadSpaceFont reports on
        // the space's current font.
        winsys::SetCharSet(Space(), id);
        TextFontMetrics m;
        bound.ascent = ReadSpaceFont(Space(), &m) ? m.ascent : 0;
    }
    winsys::SetCharSet(Space(), id);
    return bound.ascent;
}

void WindowPaintTarget::FillRect(const PaintRect& r, int32_t rgb) {
    if (!r.Empty()) winsys::FillRect(Space(), ToPm(r), Rgb(rgb));
}

void WindowPaintTarget::DrawText(const PaintRect& clip, int32_t x, int32_t top,
                                 const uint8_t* text, int32_t count, int32_t foreground,
                                 int32_t background, int32_t font, bool fill) {
    DrawChars(clip, x, top, text, count, nullptr, foreground, background, font, fill);
}

void WindowPaintTarget::DrawUtf8Text(const PaintRect& clip, int32_t x, int32_t top,
                                     const uint8_t* text, int32_t count,
                                     const int32_t* increments, int32_t foreground,
                                     int32_t background, int32_t font, bool fill) {
    DrawChars(clip, x, top, text, count, increments, foreground, background, font, fill);
}

void WindowPaintTarget::DrawChars(const PaintRect& clip, int32_t x, int32_t top,
                                  const uint8_t* text, int32_t count, const int32_t* utf8_increments,
                                  int32_t foreground, int32_t background, int32_t font, bool fill) {
    if (clip.Empty()) return;
    if (fill) FillRect(clip, background);
    const winsys::Hps space = Space();
    // The space's own font stays its current one between draws: the window's geometry is read
    // from it (after a resize too), and must be the plain font's, never the variant drawn last.
    const int32_t own_font = winsys::QueryCharSet(space);
    const int32_t ascent = SelectVariant(font);
    winsys::SetColor(space, Rgb(foreground));
    winsys::SetBackColor(space, Rgb(background));
    winsys::SetBackMix(space, winsys::Mix::kOverpaint);
    const winsys::Rect r = ToPm(clip);
    const uint32_t utf8 = utf8_increments != nullptr ? winsys::CHS_VECTOR : winsys::CHS_BYTES;
    // Text is placed by its baseline, not its top: with height 400, top 100 and ascent 12 it lies
    // at y 288.
    winsys::CharStringPosAt(space, {x, Height() - top - ascent}, &r, winsys::CHS_CLIP | utf8,
                            std::string_view(reinterpret_cast<const char*>(text), size_t(count)),
                            utf8_increments);
    winsys::SetCharSet(space, own_font);
}

// Moves the rows by dy, negative for up, and returns the band the caller must repaint. For rows 0
// to 400, a dy of -20 uncovers 380 to 400 and a dy of 20 uncovers 0 to 20; a dy of 0 gives an
// empty band.
PaintRect WindowPaintTarget::ScrollRect(const PaintRect& rect, int32_t dy, const PaintRect& clip) {
    const winsys::Rect from = ToPm(rect);
    const winsys::Rect within = ToPm(clip);
    // The window system's y grows upwards: moving the rows down is a negative shift there.
    winsys::ScrollWindow(Window(), 0, -dy, &from, &within);
    PaintRect uncovered = dy < 0 ? PaintRect{rect.left, rect.bottom + dy, rect.right, rect.bottom}
                                 : PaintRect{rect.left, rect.top, rect.right, rect.top + dy};
    // Cutting to the clip also bounds a shift larger than the area: a dy of -500 on rows 0 to 400
    // gives a band from -100, cut back to 0 when the clip starts there.
    uncovered.top = std::max(uncovered.top, clip.top);
    uncovered.bottom = std::min(uncovered.bottom, clip.bottom);
    uncovered.left = std::max(uncovered.left, clip.left);
    uncovered.right = std::min(uncovered.right, clip.right);
    // The painter fills the uncovered band at once; a paint message for it would only draw it
    // again.
    if (!uncovered.Empty()) {
        const winsys::Rect band = ToPm(uncovered);
        winsys::ValidateRect(Window(), &band, false);
    }
    return uncovered;
}

void WindowPaintTarget::VerticalLine(int32_t x, int32_t top, int32_t bottom, int32_t rgb) {
    FillRect({x, top, x + 1, bottom}, rgb);
}

// Inverts the pixels with an even x + y along the edge, so a second call with the same rectangle
// removes the frame. This works only if no pixel is inverted twice within one call.
void WindowPaintTarget::ToggleFocusRect(const PaintRect& r) {
    const winsys::Hps space = Space();
    auto dot = [&](int32_t x, int32_t y) {
        if (((x + y) & 1) == 0) winsys::InvertRect(space, ToPm({x, y, x + 1, y + 1}));
    };
    for (int32_t x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // In a rectangle one row high, top and bottom edge coincide, and a second inversion would
        // wipe out the first.
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    // The corner rows were done by the first loop, so the sides leave them out.
    for (int32_t y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
}

void WindowPaintTarget::ShowTextCursor(bool show) {
    winsys::ShowCursor(Window(), show);
}

void WindowPaintTarget::DrawPicture(int32_t picture, const PaintRect& dest,
                                    const PaintRect& source, uint8_t rop) {
    PictureImage image;
    if (dest.Empty() || source.Empty() || !FindPictureImage(picture, &image)) return;
    // Both rectangles arrive top-down; the window and the bitmap count rows from the bottom.
    const winsys::Rect to = ToPm(dest);
    // The target corners are inclusive and the source corners exclusive: a picture 32 wide drawn
    // at x 10 has target corners 10 and 41 but source corners 0 and 32.
    const winsys::Point points[4] = {{to.left, to.bottom},
                                 {to.right - 1, to.top - 1},
                                 {source.left, image.height - source.bottom},
                                 {source.right, image.height - source.top}};
    winsys::DrawBitmap(Space(), image.bitmap, points, rop);
}

}  // namespace desktop
