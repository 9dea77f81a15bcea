// The seam a display backend plugs into: the desktop is presented before a loop waits, and
// input the backend injects while waiting reaches the windows.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/testing/input_testing.h"
#include "winsys/testing/manual_clock.h"

namespace {

using namespace winsys;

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

std::vector<uint16_t> g_chars;

MResult Typist(Hwnd h, uint32_t m, MParam a, MParam b) {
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

// A small desktop shown by a fake display, with one window at (4, 4) of 10 x 10.
FakeDisplay* StartWithFakeDisplay(ManualClock* clock, Hwnd* w) {
    InitOptions o;
    o.width = 64;
    o.height = 48;
    o.clock = clock;
    auto display = std::make_unique<FakeDisplay>();
    FakeDisplay* d = display.get();
    o.backend = std::move(display);
    if (!Initialize(std::move(o)) || !RegisterClass("typist", Typist, 0, 0)) return nullptr;
    *w = CreateWindow(kDesktop, "typist", "", WS_VISIBLE, 4, 4, 10, 10, 0, HWND_TOP, 0, nullptr);
    return d;
}

TEST(DisplayBackendTest, PresentsBeforeWaitingAndTakesInjectedInput) {
    ManualClock clock;
    Hwnd w = 0;
    FakeDisplay* d = StartWithFakeDisplay(&clock, &w);
    ASSERT_TRUE(d);
    SetFocus(w);
    g_chars.clear();
    QueueMessage m;
    while (g_chars.empty() && GetMsg(&m, 0, 0, 0)) DispatchMsg(m);
    EXPECT_EQ(g_chars, std::vector<uint16_t>{'k'});
    EXPECT_EQ(d->presents, 1);
    EXPECT_EQ(d->lastDirty, (Rect{4, 4, 14, 14}));  // what the paint changed
    Terminate();
}

TEST(DisplayBackendTest, WatchedDescriptorsWakeTheLoopAndPresentNowShowsAtOnce) {
    ManualClock clock;
    Hwnd w = 0;
    FakeDisplay* d = StartWithFakeDisplay(&clock, &w);
    ASSERT_TRUE(d);
    d->waits = 1;  // injects nothing
    UpdateWindow(w);
    PresentNow();  // painted during long work: shown without waiting for the loop
    EXPECT_EQ(d->presents, 1);
    EXPECT_EQ(d->lastDirty, (Rect{4, 4, 14, 14}));

    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(write(p[1], "x", 1), 1);
    std::string got;
    ASSERT_TRUE(WatchFd(p[0], POLLIN, [&](int fd, short) {
        char c;
        if (read(fd, &c, 1) == 1) got += c;
        UnwatchFd(fd);
        PostMsg(w, WM_USER, 0, 0);
    }));
    QueueMessage m;
    ASSERT_TRUE(GetMsg(&m, 0, 0, 0));
    EXPECT_EQ(m.msg, WM_USER);
    EXPECT_EQ(got, "x");
    EXPECT_FALSE(UnwatchFd(p[0]));  // the handler stopped watching
    close(p[0]);
    close(p[1]);
    Terminate();
}

}  // namespace
