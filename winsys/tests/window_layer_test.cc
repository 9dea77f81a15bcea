// Each top-level window's own pixels, kept for a backend that shows windows apart: the desktop
// composed from them stays what the headless build draws, and each layer holds its window's
// pixels also where other windows cover it.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "winsys/controls/frame.h"
#include "winsys/core/font.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/session.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/testing/manual_clock.h"

namespace {

using namespace winsys;

struct ApartDisplay final : DisplayBackend {
    bool ShowsWindowsApart() const override { return true; }
    void Present(const Surface&, const Rect&) override {}
    bool WaitForInput(int64_t) override { return false; }
};

// What each client shows: bands of color over a text that scroll by `offset` (window row y
// shows content row y + offset), so that scrolled pixels and repainted ones agree.
std::map<Hwnd, int32_t> g_offset;

int32_t FloorDiv(int32_t a, int32_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

MResult BandsProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, mp1, mp2);
    static constexpr uint32_t kColors[] = {0xF0E0C0, 0x3060A0, 0xA03020, 0x20A060, 0xFFFFFF};
    Rect paint;
    Hps hps = BeginPaint(hwnd, 0, &paint);
    SetRgbMode(hps, true);
    Rect all;
    QueryWindowRect(hwnd, &all);
    int32_t offset = g_offset[hwnd];
    int32_t seed = int32_t(hwnd & 0xFF);
    for (int32_t band = FloorDiv(offset, 7); band * 7 - offset < all.top; ++band) {
        Rect r{0, band * 7 - offset, all.right, band * 7 + 7 - offset};
        FillRect(hps, r, kColors[size_t(((band + seed) % 5 + 5) % 5)]);
    }
    SetColor(hps, 0x000000);
    CharStringPosAt(hps, {4, 30 - offset}, nullptr, 0, "layer " + std::to_string(seed), nullptr);
    EndPaint(hps);
    return 0;
}

void Drain() {
    QueueMessage m;
    while (PeekMsg(&m, 0, 0, 0, true)) DispatchMsg(m);
}

// Runs one scripted scene of overlapping frames that move, stack, scroll and hide; answers the
// desktop. With `apart`, also checks every visible frame's layer against what it shows on top.
Surface RunScene(bool apart, const std::string& pngName) {
    InitOptions o;
    o.width = 320;
    o.height = 240;
    ManualClock clock;
    o.clock = &clock;
    if (apart) o.backend = std::make_unique<ApartDisplay>();
    EXPECT_TRUE(Initialize(std::move(o)));
    EXPECT_EQ(S().keepLayers, apart);
    RegisterClass("bands", BandsProc, 0, 0);
    g_offset.clear();
    std::vector<Hwnd> frames, clients;
    for (int i = 0; i < 3; ++i) {
        Hwnd client = 0;
        Hwnd f = CreateStdFrame(kDesktop, 0, FCF_TITLEBAR | FCF_SIZEBORDER, "bands",
                                "Frame " + std::to_string(i), 0, 0, &client);
        SetWindowPos(f, HWND_TOP, 20 + 50 * i, 30 + 30 * i, 160, 120,
                     SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
        frames.push_back(f);
        clients.push_back(client);
    }
    Drain();
    std::mt19937 random(49);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int step = 0; step < 80; ++step) {
        int i = pick(3);
        // Hidden frames come back for the last steps, which then paint them while covered.
        if (step == 50)
            for (Hwnd f : frames) ShowWindow(f, true);
        switch (pick(step < 50 ? 5 : 3)) {
            case 0: {
                WindowPos p;
                QueryWindowPos(frames[i], &p);
                SetWindowPos(frames[i], 0, p.x + pick(41) - 20, p.y + pick(41) - 20, 0, 0, SWP_MOVE);
                break;
            }
            case 1:
                SetWindowPos(frames[i], HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
                break;
            case 2: {
                int32_t dy = pick(31) - 15;
                g_offset[clients[i]] -= dy;
                ScrollWindow(clients[i], 0, dy, nullptr, nullptr);
                break;
            }
            case 3:
                ShowWindow(frames[i], !(GetWindowStyle(frames[i]) & WS_VISIBLE));
                break;
            default:
                SetWindowPos(frames[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
                break;
        }
        // Every few steps the paints run; between them several changes pile up.
        if (step % 3 == 2) Drain();
    }
    Drain();
    Surface desktop = CaptureDesktop();
    if (apart) {
        // Each layer, covered parts included, is what its window shows once it is on top.
        for (Hwnd f : frames) {
            // Off the desktop there is nothing to compare with.
            Rect at = DesktopRectOf(*FindWindow(f));
            Rect onDesktop = at.Intersect(S().desktop.Bounds()).Offset(-at.left, -at.bottom);
            Surface layer = LayerOf(f)->Extract(onDesktop);
            SetWindowPos(f, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
            Drain();
            Surface onTop = CaptureWindow(f);
            EXPECT_TRUE(layer == onTop) << GetWindowText(f) << ": see " << pngName;
            if (!(layer == onTop)) {
                WritePng(::testing::TempDir() + pngName + "_layer.png", layer);
                WritePng(::testing::TempDir() + pngName + "_on_top.png", onTop);
            }
        }
    }
    Terminate();
    return desktop;
}

TEST(WindowLayerTest, DesktopStaysTheHeadlessOneAndLayersHoldCoveredPixels) {
    Surface headless = RunScene(false, "layers_headless");
    Surface composed = RunScene(true, "layers_apart");
    std::string dir = ::testing::TempDir();
    ASSERT_TRUE(WritePng(dir + "layers_headless.png", headless));  // for a person to look at
    ASSERT_TRUE(WritePng(dir + "layers_apart.png", composed));
    EXPECT_TRUE(headless == composed)
        << "compare " << dir << "layers_headless.png with " << dir << "layers_apart.png";
}

TEST(WindowLayerTest, LayersFollowTheTopLevelWindowsOnly) {
    InitOptions o;
    o.width = 100;
    o.height = 80;
    o.backend = std::make_unique<ApartDisplay>();
    ASSERT_TRUE(Initialize(std::move(o)));
    RegisterClass("bands", BandsProc, 0, 0);
    Hwnd top = CreateWindow(kDesktop, "bands", "", WS_VISIBLE, 10, 10, 40, 30, 0, HWND_TOP, 0,
                            nullptr);
    Hwnd child = CreateWindow(top, "bands", "", WS_VISIBLE, 5, 5, 10, 10, 0, HWND_TOP, 0, nullptr);
    EXPECT_EQ(LayerOf(child), nullptr);
    Surface* layer = LayerOf(top);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Width(), 40);
    SetWindowPos(top, 0, 0, 0, 60, 50, SWP_SIZE);
    EXPECT_EQ(LayerOf(top), layer);  // the same surface, resized
    EXPECT_EQ(layer->Height(), 50);
    DestroyWindow(top);
    DropStaleLayers();
    EXPECT_TRUE(S().layers.empty());
    Terminate();
}

}  // namespace
