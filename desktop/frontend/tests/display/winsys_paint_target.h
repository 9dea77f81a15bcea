// A paint target over a memory presentation space of the window system, with a built-in face
// (monospaced unless asked for the proportional one): what the painter draws can be compared pixel
// by pixel and written as PNG. The band a scroll uncovers is filled with magenta, so a row the
// painter forgets to repaint shows.
#pragma once

#include <algorithm>
#include <string>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/painting/paint_target.h"
#include "engine/display/testing/null_paint_target.h"
#include "winsys/base/surface.h"
#include "winsys/core/font.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/pres_space.h"
#include "winsys/testing/pres_space_testing.h"

namespace desktop {

// Turns the painter's top-down drawing calls into winsys calls on a bitmap whose rows count
// upwards from the bottom. The constructor selects the bitmap and the font and measures the
// ascent; after that Pm flips rectangles, and Draw places the baseline of text. Scrolls and
// pictures also read the bitmap back, so their result depends on what was drawn before them. The
// public counters grow until a test resets them.
inline constexpr int32_t kUncoveredRgb = 0xFF00FF;

class WinsysPaintTarget : public NullPaintTarget {
  public:
    WinsysPaintTarget(int32_t width, int32_t height, bool proportional = false)
        : width_(width), height_(height) {
        hps_ = winsys::CreateMemoryPS(width, height);
        bitmap_ = winsys::CreateBitmap(width, height, nullptr);
        winsys::SetBitmap(hps_, bitmap_);
        winsys::SetRgbMode(hps_, true);
        winsys::FontAttrs attrs;
        attrs.face =
            std::string(proportional ? winsys::kSystemProportional : winsys::kSystemMonospaced);
        attrs.match =
            proportional ? winsys::kMatchSystemProportional : winsys::kMatchSystemMonospaced;
        winsys::CreateLogFont(hps_, 1, attrs);
        winsys::SetCharSet(hps_, 1);
        winsys::FontMetrics m;
        winsys::QueryFontMetrics(hps_, &m);
        ascent_ = m.maxAscender;
        // Comes last because it needs the bitmap selected and RGB mode on. A pixel that is never
        // painted keeps this color.
        FillRect({0, 0, width, height}, kUncoveredRgb);
    }
    ~WinsysPaintTarget() override {
        // Deselected first, so the bitmap is not deleted while the presentation space still draws
        // into it.
        winsys::SetBitmap(hps_, 0);
        winsys::DeleteBitmap(bitmap_);
        winsys::DestroyPS(hps_);
    }
    WinsysPaintTarget(const WinsysPaintTarget&) = delete;
    WinsysPaintTarget& operator=(const WinsysPaintTarget&) = delete;

    // Row 0 is the bottom row: the pixel the painter calls (x, y) is at (x, height - 1 - y). The
    // reference is to the live bitmap, so it shows later drawing.
    const winsys::Surface& surface() const { return *winsys::BitmapSurface(bitmap_); }
    bool WritePng(const std::string& path) const { return winsys::WritePng(path, surface()); }

    void FillRect(const PaintRect& r, int32_t rgb) override { winsys::FillRect(hps_, Pm(r), rgb); }
    void DrawText(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text, int32_t count,
                  int32_t foreground, int32_t background, int32_t, bool fill) override {
        Draw(clip, x, top, text, count, nullptr, foreground, background, fill);
    }
    void DrawUtf8Text(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text,
                      int32_t count, const int32_t* increments, int32_t foreground,
                      int32_t background, int32_t, bool fill) override {
        // The increments must not be null, since Draw takes null to mean single-byte text.
        Draw(clip, x, top, text, count, increments, foreground, background, fill);
    }
    // A negative dy moves the rows up. With rect and clip both 0..100 and dy -20, the target is
    // cut from -20..80 to 0..80, its source is 20..100, and 80..100 is filled and returned for the
    // caller to repaint. The clip limits top and bottom but not the sides.
    PaintRect ScrollRect(const PaintRect& rect, int32_t dy, const PaintRect& clip) override {
        PaintRect moved{rect.left, rect.top + dy, rect.right, rect.bottom + dy};
        moved.top = std::max(moved.top, clip.top);
        moved.bottom = std::min(moved.bottom, clip.bottom);
        if (!moved.Empty()) {
            const winsys::Rect from =
                Pm({moved.left, moved.top - dy, moved.right, moved.bottom - dy});
            // The source and target rows usually overlap, so the pixels go through a bitmap of
            // their own.
            const winsys::Surface pixels = surface().Extract(from);
            const winsys::Hbitmap copy =
                winsys::CreateBitmap(pixels.Width(), pixels.Height(), pixels.Row(0));
            const winsys::Rect to = Pm(moved);
            // The target's far corner is inclusive and the source's exclusive; both span the same
            // size, so nothing is scaled.
            const winsys::Point points[4] = {{to.left, to.bottom},
                                             {to.right - 1, to.top - 1},
                                             {0, 0},
                                             {pixels.Width(), pixels.Height()}};
            winsys::DrawBitmap(hps_, copy, points, winsys::ROP_SRCCOPY);
            winsys::DeleteBitmap(copy);
        }
        PaintRect uncovered = dy < 0
                                  ? PaintRect{rect.left, rect.bottom + dy, rect.right, rect.bottom}
                                  : PaintRect{rect.left, rect.top, rect.right, rect.top + dy};
        uncovered.top = std::max(uncovered.top, clip.top);
        uncovered.bottom = std::min(uncovered.bottom, clip.bottom);
        if (!uncovered.Empty()) FillRect(uncovered, kUncoveredRgb);
        ++scrolls;
        return uncovered;
    }
    void VerticalLine(int32_t x, int32_t top, int32_t bottom, int32_t rgb) override {
        FillRect({x, top, x + 1, bottom}, rgb);
    }
    // Inverts every other pixel of the border, so a second call with the same rectangle restores
    // the picture. The side loops skip the corners, and the guards skip a second edge that
    // coincides with the first, because a pixel inverted twice would vanish.
    void ToggleFocusRect(const PaintRect& r) override {
        auto dot = [&](int32_t x, int32_t y) {
            if (((x + y) & 1) == 0) winsys::InvertRect(hps_, Pm({x, y, x + 1, y + 1}));
        };
        for (int32_t x = r.left; x < r.right; ++x) {
            dot(x, r.top);
            if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
        }
        for (int32_t y = r.top + 1; y < r.bottom - 1; ++y) {
            dot(r.left, y);
            if (r.right - 1 > r.left) dot(r.right - 1, y);
        }
    }
    void ShowTextCursor(bool) override {}
    // Test pictures are drawn from TestPicturePixel: a picture of cells `size` pixels square.
    void DrawPicture(int32_t picture, const PaintRect& dest, const PaintRect& source,
                     uint8_t rop) override {
        const int32_t dw = dest.right - dest.left, dh = dest.bottom - dest.top;
        const int32_t sw = source.right - source.left, sh = source.bottom - source.top;
        // Also keeps the divisions below from dividing by zero; an empty picture is not counted.
        if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
        ++pictures_drawn;
        for (int32_t y = std::max(dest.top, 0); y < std::min(dest.bottom, height_); ++y) {
            for (int32_t x = std::max(dest.left, 0); x < std::min(dest.right, width_); ++x) {
                // Nearest-pixel scaling: with 12 source columns on 24, offset 5 reads column 5 *
                // 12 / 24 = 2.
                const int32_t sx = source.left + (x - dest.left) * sw / dw;
                const int32_t sy = source.top + (y - dest.top) * sh / dh;
                const int32_t src = TestPicturePixel(picture, picture_cell, sx, sy);
                const int32_t dst = int32_t(surface().Get(x, height_ - 1 - y) & 0xFFFFFF);
                // 0x88 ANDs and 0xEE ORs. Drawing the mask with AND and then the image with OR
                // blackens the disc, colors it, and leaves the surroundings as they were.
                const int32_t out = rop == 0x88 ? (src & dst) : rop == 0xEE ? (src | dst) : src;
                FillRect({x, y, x + 1, y + 1}, out);
            }
        }
    }

    // The pictures of the tests: cells `cell` pixels square; cell 0 the image (a disc in the
    // picture's color on black), cell 1 its mask (black under the disc, white around it).
    static int32_t TestPictureColor(int32_t picture) {
        // Red is at least 0x20, so the disc never matches the black around it. Picture 1 gives
        // 0x3E3779.
        return int32_t((uint32_t(picture) * 0x9E3779u) & 0x7F7FFF) | 0x200000;
    }
    static int32_t TestPicturePixel(int32_t picture, int32_t cell, int32_t sx, int32_t sy) {
        const int32_t which = sx / cell;
        const int32_t lx = sx % cell, ly = sy;
        const int32_t r = cell / 2;
        // Distances are doubled to measure from pixel centers in whole numbers. For a cell of 12
        // the limit is 144: pixel (0, 4) gives 121 + 9 and is inside, (0, 3) gives 121 + 25 and is
        // outside.
        const bool inside =
            (2 * lx + 1 - cell) * (2 * lx + 1 - cell) + (2 * ly + 1 - cell) * (2 * ly + 1 - cell) <=
            4 * r * r;
        if (which == 0) return inside ? TestPictureColor(picture) : 0;
        return inside ? 0 : 0xFFFFFF;
    }

    int scrolls = 0;
    int pictures_drawn = 0;
    int32_t picture_cell = 12;  // cell size of the test pictures

  private:
    void Draw(const PaintRect& clip, int32_t x, int32_t top, const uint8_t* text, int32_t count,
              const int32_t* utf8_increments, int32_t foreground, int32_t background, bool fill) {
        if (fill) FillRect(clip, background);
        winsys::SetColor(hps_, foreground);
        winsys::SetBackColor(hps_, background);
        winsys::SetBackMix(hps_, winsys::Mix::kOverpaint);
        const winsys::Rect r = Pm(clip);
        const uint32_t utf8 = utf8_increments != nullptr ? winsys::CHS_VECTOR : winsys::CHS_BYTES;
        // The position is the baseline: with height 100, top 10 and ascent 12, y is 78.
        winsys::CharStringPosAt(
            hps_, {x, height_ - top - ascent_}, &r, winsys::CHS_CLIP | utf8,
            std::string_view(reinterpret_cast<const char*>(text), size_t(count)), utf8_increments);
    }

    // Top and bottom swap roles: at height 100, rows 10..30 become 70..90.
    winsys::Rect Pm(const PaintRect& r) const {
        return {r.left, height_ - r.bottom, r.right, height_ - r.top};
    }

    int32_t width_, height_;
    int32_t ascent_ = 0;
    winsys::Hps hps_ = 0;
    winsys::Hbitmap bitmap_ = 0;
};

}  // namespace desktop
