// A print device over a memory presentation space of the window system: each page is drawn
// in pixels and kept, so tests can write the printed pages as PNG and look at them. Fonts are
// the built-in faces (monospaced or proportional); the variants ask for bold, italic and
// underlined. Fifteen twips make a pixel (96 pixels an inch).
#pragma once

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/printing/print_device.h"
#include "winsys/base/surface.h"
#include "winsys/core/font.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/pres_space.h"
#include "winsys/testing/pres_space_testing.h"

namespace desktop {

// One memory space and one bitmap serve the whole document: drawing goes into the bitmap, and
// NewPage() stores it in pages and whitens it for the next page. The last page is stored only when
// Finish() is called. Callers count y downward from the top of the page while the space counts it
// upward from the bottom, so the drawing methods flip y with height_. SelectBaseFont() has to come
// before DrawText(), which needs the ascent recorded there.
class WinsysPrintDevice : public PrintDevice {
  public:
    WinsysPrintDevice(int32_t width, int32_t height, bool proportional)
        : width_(width), height_(height), proportional_(proportional) {
        hps_ = winsys::CreateMemoryPS(width, height);
        bitmap_ = winsys::CreateBitmap(width, height, nullptr);
        winsys::SetBitmap(hps_, bitmap_);
        // From here on the space takes colors as RGB values, which Rgb() and the black and white
        // literals below rely on.
        winsys::SetRgbMode(hps_, true);
        Blank();
    }
    ~WinsysPrintDevice() override {
        // Takes the bitmap out of the space first, so that the space does not refer to a deleted
        // bitmap.
        winsys::SetBitmap(hps_, 0);
        winsys::DeleteBitmap(bitmap_);
        winsys::DestroyPS(hps_);
    }
    WinsysPrintDevice(const WinsysPrintDevice&) = delete;
    WinsysPrintDevice& operator=(const WinsysPrintDevice&) = delete;

    // Keeps the page being drawn (the end of the document).
    void Finish() { pages.push_back(*winsys::BitmapSurface(bitmap_)); }

    void PageSize(int32_t* w, int32_t* h) override { *w = width_, *h = height_; }
    // Integer division drops the remainder: 1440 twips give 96 pixels, and 14 give 0.
    void TwipsToUnits(int32_t* x, int32_t* y) override { *x /= 15, *y /= 15; }
    // The requested name and sizes are ignored; the constructor's choice of face decides. The base
    // font gets id 1 and stays selected, and the metrics are read from it. On failure the output
    // is left untouched.
    int SelectBaseFont(const std::string&, int32_t, int32_t, PrintFontMetrics* out) override {
        if (!Bind(1, 0)) return kErrNotEnoughMemory;
        winsys::FontMetrics m;
        winsys::QueryFontMetrics(hps_, &m);
        ascent_ = m.maxAscender;
        out->average_width = m.avgCharWidth;
        out->line_height = m.maxAscender + m.maxDescender + m.externalLeading;
        winsys::QueryWidthTable(hps_, 0, 256, out->widths.data());
        out->fixed_pitch = m.fixedPitch;
        return 0;
    }
    // Variants 0 to 3 get ids 10 to 13, in the order of kSelections. Bind() also selects what it
    // creates, so the base font is selected again at the end.
    int CreateFonts(const std::string&, int32_t, int32_t) override {
        static constexpr uint16_t kSelections[4] = {
            0, winsys::FATTR_SEL_BOLD, winsys::FATTR_SEL_ITALIC, winsys::FATTR_SEL_UNDERSCORE};
        for (int i = 0; i < 4; ++i)
            if (!Bind(10 + i, kSelections[i])) return kErrNotEnoughMemory;
        winsys::SetCharSet(hps_, 1);
        return 0;
    }
    void SelectFontVariant(int32_t variant) override {
        // A negative variant means the base font, id 1. Others wrap around at four: 7 becomes 3,
        // the underlined font with id 13.
        variant_ = variant < 0 ? 0 : variant % 4;
        winsys::SetCharSet(hps_, variant < 0 ? 1 : 10 + variant_);
    }
    int32_t TextWidth(const uint8_t* text, int32_t n) override {
        winsys::Point box[5];
        // The concatenation point is where following text would start, so its x is the advance
        // width in the font selected now.
        winsys::QueryTextBox(hps_, View(text, n), box);
        return box[winsys::TXTBOX_CONCAT].x;
    }
    void DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t n) override {
        winsys::SetColor(hps_, fg_);
        winsys::SetBackColor(hps_, bg_);
        winsys::SetBackMix(hps_, winsys::Mix::kOverpaint);
        const uint32_t options = variant_ == 3 ? winsys::CHS_UNDERSCORE : 0;
        // The y given is the top of the text, while the space wants the baseline. With height
        // 1000, y 100 and ascent 12 the baseline is 888, and the twelve rows 888 to 899 lie
        // between it and the top.
        winsys::CharStringPosAt(hps_, {x, height_ - y - ascent_}, nullptr, options, View(text, n),
                                nullptr);
    }
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        winsys::SetColor(hps_, 0x000000);
        winsys::Move(hps_, {x1, height_ - 1 - y1});
        winsys::Line(hps_, {x2, height_ - 1 - y2});
    }
    void DrawImage(int32_t x, int32_t y, int32_t dw, int32_t dh, const uint32_t* pixels, int32_t w,
                   int32_t h) override {
        const winsys::Hbitmap bitmap = winsys::CreateBitmap(w, h, pixels);
        // The target corners are inclusive and the source corners exclusive. With height 100, y 10
        // and dh 20 the target rows run from 70 to 89, which is twenty rows.
        const winsys::Point corners[4] = {
            {x, height_ - y - dh}, {x + dw - 1, height_ - 1 - y}, {0, 0}, {w, h}};
        winsys::DrawBitmap(hps_, bitmap, corners, winsys::ROP_SRCCOPY);
        winsys::DeleteBitmap(bitmap);
    }
    void SetTextColor(int32_t rgb) override { fg_ = Rgb(rgb); }
    void SetBackColor(int32_t rgb) override { bg_ = Rgb(rgb); }
    int NewPage() override {
        // Storing has to come before blanking, or the page kept would be empty.
        Finish();
        Blank();
        return 0;
    }
    bool CancelRequested() override { return false; }

    std::vector<winsys::Surface> pages;

  private:
    // Color-pool colors keep red in the low byte; the space takes red in the high byte.
    static int32_t Rgb(int32_t pool) {
        // For example 0x0080FF (red FF, green 80, blue 00) becomes 0xFF8000.
        return ((pool & 0xFF) << 16) | (pool & 0xFF00) | ((pool >> 16) & 0xFF);
    }
    static std::string_view View(const uint8_t* text, int32_t n) {
        return {reinterpret_cast<const char*>(text), size_t(n)};
    }
    // Creates the font under this id and selects it; true only if both steps succeed.
    bool Bind(int32_t id, uint16_t selection) {
        winsys::FontAttrs attrs;
        attrs.face =
            std::string(proportional_ ? winsys::kSystemProportional : winsys::kSystemMonospaced);
        attrs.match =
            proportional_ ? winsys::kMatchSystemProportional : winsys::kMatchSystemMonospaced;
        attrs.selection = selection;
        return winsys::CreateLogFont(hps_, id, attrs) != 0 && winsys::SetCharSet(hps_, id);
    }
    void Blank() { winsys::FillRect(hps_, {0, 0, width_, height_}, 0xFFFFFF); }

    int32_t width_, height_;
    bool proportional_;
    int32_t ascent_ = 0;
    // Colors are held here already converted and applied in DrawText(), because DrawLine() sets
    // the space's color to black.
    int32_t fg_ = 0, bg_ = 0xFFFFFF, variant_ = 0;
    winsys::Hps hps_ = 0;
    winsys::Hbitmap bitmap_ = 0;
};

}  // namespace desktop
