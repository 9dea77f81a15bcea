// The seam a display backend plugs into: the desktop is presented before a loop waits, and
// input the backend injects while waiting reaches the windows.
#include <gtest/gtest.h>

#include "platform/pm/input.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/pres_space.h"
#include "platform/pm/window.h"

namespace {

using namespace pm;

// Records what is presented and, on its first wait only, injects a character as if it had been
// typed outside.
struct FakeDisplay final : DisplayBackend {
    int presents = 0;
    Rect lastDirty;
    int waits = 0;
    void Present(const Surface&, const Rect& dirty) override {
        ++presents;
        lastDirty = dirty;
    }
    bool WaitForInput(int64_t) override {
        ++waits;
        if (waits == 1) InjectChar('k');
        return true;
    }
};

// Global because the window procedure is a plain function with no place for test state; the test
// clears it before its loop.
std::vector<uint16_t> g_chars;

MResult Typist(Hwnd h, uint32_t m, MParam a, MParam b) {
    // Releases are left out, so a character counts once even if both its press and its release
    // arrive.
    if (m == WM_CHAR && !(LowWord(a) & KC_KEYUP)) g_chars.push_back(LowWord(b));
    if (m == WM_PAINT) {
        Hps ps = BeginPaint(h, 0, nullptr);
        SetRgbMode(ps, true);
        FillRect(ps, {0, 0, 10, 10}, 0xFF0000);
        EndPaint(ps);
        return 0;
    }
    return DefWindowProc(h, m, a, b);
}

TEST(DisplayBackendTest, PresentsBeforeWaitingAndTakesInjectedInput) {
    ManualClock clock;
    InitOptions o;
    o.width = 64;
    o.height = 48;
    o.clock = &clock;
    auto display = std::make_unique<FakeDisplay>();
    // Ownership moves into the options below, so this pointer is kept to read the counters, and
    // only before Terminate.
    FakeDisplay* d = display.get();
    o.backend = std::move(display);
    ASSERT_TRUE(Initialize(std::move(o)));
    ASSERT_TRUE(RegisterClass("typist", Typist, 0, 0));
    Hwnd w =
        CreateWindow(kDesktop, "typist", "", WS_VISIBLE, 4, 4, 10, 10, 0, HWND_TOP, 0, nullptr);
    SetFocus(w);
    g_chars.clear();
    QueueMessage m;
    while (g_chars.empty() && GetMsg(&m, 0, 0, 0)) DispatchMsg(m);
    EXPECT_EQ(g_chars, std::vector<uint16_t>{'k'});
    // The loop ends as soon as the character injected by the first wait is dispatched, so just the
    // one present before that wait is counted.
    EXPECT_EQ(d->presents, 1);
    EXPECT_EQ(d->lastDirty, (Rect{4, 4, 14, 14}));  // what the paint changed
    Terminate();
}

}  // namespace
