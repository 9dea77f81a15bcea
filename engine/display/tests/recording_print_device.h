// A print device that records every page, string, line, picture, color and font change, with fixed
// metrics: every character 10 pixels wide, lines 20 high, a page of 600 x 400 pixels and one
// pixel per twip. Cancel can be asked for after a given number of strings.
#pragma once

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/display/printing/print_device.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class RecordingPrintDevice : public PrintDevice {
  public:
    struct Text {
        int32_t page, x, y;
        std::string text;
        int32_t fg, bg, variant;
    };

    void PageSize(int32_t* w, int32_t* h) override { *w = width, *h = height; }
    void TwipsToUnits(int32_t*, int32_t*) override {}
    int SelectBaseFont(const std::string& face, int32_t, int32_t, PrintFontMetrics* out) override {
        if (face == "missing") return kErrNotEnoughMemory;
        out->average_width = 10;
        out->line_height = 20;
        out->fixed_pitch = fixed_pitch;
        out->widths.fill(10);
        return 0;
    }
    int CreateFonts(const std::string&, int32_t, int32_t) override { return 0; }
    void SelectFontVariant(int32_t v) override { variant = v; }
    int32_t TextWidth(const uint8_t*, int32_t n) override { return 10 * n; }
    void DrawText(int32_t x, int32_t y, const uint8_t* t, int32_t n) override {
        texts.push_back({page, x, y, std::string(reinterpret_cast<const char*>(t), size_t(n)), fg,
                         bg, variant});
        if (cancel_after_texts > 0 && int32_t(texts.size()) >= cancel_after_texts) cancel = true;
    }
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        lines.push_back({page, x1, y1, x2, y2});
    }
    void DrawImage(int32_t x, int32_t y, int32_t dw, int32_t dh, const uint32_t* pixels,
                   int32_t w, int32_t h) override {
        images.push_back({page, x, y, dw, dh, w, h, w > 0 && h > 0 ? pixels[0] : 0});
    }
    void SetTextColor(int32_t rgb) override { fg = rgb; }
    void SetBackColor(int32_t rgb) override { bg = rgb; }
    int NewPage() override {
        ++page;
        return 0;
    }
    bool CancelRequested() override { return cancel; }

    // Texts drawn on one page, in order.
    std::vector<std::string> OnPage(int32_t p) const {
        std::vector<std::string> out;
        for (const Text& t : texts)
            if (t.page == p) out.push_back(t.text);
        return out;
    }

    int32_t width = 600, height = 400;
    bool fixed_pitch = true;
    int32_t page = 1;
    int32_t fg = 0, bg = 0xFFFFFF, variant = -1;
    bool cancel = false;
    int32_t cancel_after_texts = 0;
    std::vector<Text> texts;
    struct Line {
        int32_t page, x1, y1, x2, y2;
    };
    std::vector<Line> lines;
    struct Image {
        int32_t page, x, y, dest_width, dest_height, width, height;
        uint32_t first_pixel;
    };
    std::vector<Image> images;
};

}  // namespace engine
