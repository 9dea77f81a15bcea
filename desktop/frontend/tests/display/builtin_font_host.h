// A screen host over the window system's built-in bitmap faces, so geometry is measured with
// fonts whose widths are the same on every machine. Font 1 is "System Monospaced" (8-pixel
// cells), font 2 "System Proportional"; 0 is the space's current (proportional) font. Font 99
// reads as unusable (no width), which makes the geometry fall back. Pictures, the client area
// and the cursor are scripted and recorded.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/space_font_metrics.h"
#include "engine/display/screen/screen_host.h"
#include "winsys/core/font.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"

namespace desktop {

inline constexpr int32_t kMonospacedFont = 1;
inline constexpr int32_t kProportionalFont = 2;
inline constexpr int32_t kUnusableFont = 99;

class BuiltinFontHost : public ScreenHost {
  public:
    ScreenTwips Twips() override { return twips; }
    int32_t OpenPaintContext(uint32_t) override { return int32_t(winsys::CreateMemoryPS(16, 16)); }
    void ClosePaintContext(int32_t context) override { winsys::DestroyPS(winsys::Hps(context)); }
    bool ReadFont(int32_t context, int32_t font, TextFontMetrics* out) override {
        if (font == kUnusableFont) {
            *out = TextFontMetrics{};
            out->height = 1;
            return true;
        }
        winsys::FontAttrs attrs;
        if (font == kMonospacedFont) {
            attrs.face = std::string(winsys::kSystemMonospaced);
            attrs.match = winsys::kMatchSystemMonospaced;
        } else {
            attrs.face = std::string(winsys::kSystemProportional);
            attrs.match = winsys::kMatchSystemProportional;
        }
        return Read(winsys::Hps(context), attrs, out);
    }
    bool ReadFallbackFont(int32_t context, TextFontMetrics* out) override {
        ++fallbacks;
        winsys::FontAttrs attrs;
        attrs.face = std::string(winsys::kSystemProportional);
        return Read(winsys::Hps(context), attrs, out);
    }
    // Characters beyond ISO-8859-1 as the window system draws them in the context's font.
    int32_t CharWidth(int32_t context, char32_t character) override {
        return winsys::QueryCharWidth(winsys::Hps(context), character);
    }
    void PictureSize(int32_t picture, int32_t* width, int32_t* height) override {
        auto it = pictures.find(picture);
        *width = it == pictures.end() ? 0 : it->second.first;
        *height = it == pictures.end() ? 0 : it->second.second;
    }
    ClientArea QueryClientArea(uint32_t, bool) override { return client; }
    bool CreateCursor(uint32_t, int32_t width, int32_t height, uint32_t style) override {
        calls.push_back("create " + std::to_string(width) + "x" + std::to_string(height) + " " +
                        std::to_string(style));
        return true;
    }
    void MoveCursor(uint32_t, int32_t x, int32_t y) override {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void ShowCursor(uint32_t, bool show) override { calls.push_back(show ? "show" : "hide"); }
    void DestroyCursor(uint32_t) override { calls.push_back("destroy"); }
    bool PaintInProgress(uint32_t) override { return painting; }

    ScreenTwips twips;
    ClientArea client{640, 400, 0};
    std::map<int32_t, std::pair<int32_t, int32_t>> pictures;
    std::vector<std::string> calls;
    bool painting = false;
    int fallbacks = 0;

  private:
    static bool Read(winsys::Hps hps, const winsys::FontAttrs& attrs, TextFontMetrics* out) {
        if (winsys::CreateLogFont(hps, 1, attrs) == 0 || !winsys::SetCharSet(hps, 1)) return false;
        return ReadSpaceFont(hps, out);
    }
};

// The window system and the host, installed for each test.
class ScreenHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
    }
    void TearDown() override { winsys::Terminate(); }

    BuiltinFontHost host;
    ScopedScreenHost scope{&host};
};

}  // namespace desktop
