#include <algorithm>
#include <memory>

#include "winsys/session_start.h"
#include "winsys/testing/input_testing.h"
#include "winsys/testing/message_loop_testing.h"
#include "winsys_fixture.h"
#include "winsys/testing/manual_clock.h"

namespace {

using namespace winsys;

std::vector<std::string> g_seen;

MResult Recorder(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    switch (msg) {
        case WM_PAINT:
            g_seen.push_back("paint:" + GetWindowText(hwnd));
            break;
        case WM_TIMER:
            g_seen.push_back("timer:" + std::to_string(mp1));
            return 0;
        case WM_USER:
            g_seen.push_back("user:" + std::to_string(mp1));
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

class MessageLoopTest : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        g_seen.clear();
        ASSERT_TRUE(RegisterClass("rec", Recorder, 0, 0));
        w = CreateWindow(kDesktop, "rec", "w", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 0, nullptr);
        Drain();
        g_seen.clear();
    }
    Hwnd w = 0;
};

TEST_F(MessageLoopTest, PostedBeforePaintBeforeTimers) {
    StartTimer(w, 9, 10);
    clock.Advance(10);
    InvalidateRect(w, nullptr, false);
    PostMsg(w, WM_USER, 1, 0);
    PostMsg(w, WM_USER, 2, 0);
    Drain();
    EXPECT_EQ(g_seen, (std::vector<std::string>{"user:1", "user:2", "paint:w", "timer:9"}));
}

// Keys queued when a chosen command is posted wait for it; a program's message posted before
// the command keeps its place. A fetch that cannot take the command (filtered to another
// window) gets the keys at once, and a command that goes with its window holds nothing back.
TEST_F(MessageLoopTest, KeysQueuedBeforeAChosenCommandWaitUntilItIsTaken) {
    Hwnd owner = CreateWindow(kDesktop, "rec", "owner", WS_VISIBLE, 60, 0, 50, 50, 0, HWND_TOP, 0,
                              nullptr);
    Drain();
    SetFocus(w);
    const auto key = [](char ch) {
        KeyEvent e;
        e.character = uint16_t(ch);
        InjectKey(e);
    };
    const auto next = [&](Hwnd filter) {
        QueueMessage m;
        if (!PeekMsg(&m, filter, 0, 0, true)) return std::string("none");
        return (m.msg == WM_CHAR ? std::string("key ") + char(LowWord(m.mp2))
                                 : "user " + std::to_string(m.mp1)) +
               (m.hwnd == w ? " w" : " owner");
    };
    key('a');
    PostMsg(w, WM_USER, 1, 0);
    ASSERT_TRUE(PostChosenCommand(owner, WM_USER, 2, 0));
    key('b');
    EXPECT_EQ(next(0), "user 1 w");
    EXPECT_EQ(next(0), "user 2 owner");
    EXPECT_EQ(next(0), "key a w");
    EXPECT_EQ(next(0), "key b w");
    // A key that waited for one command and is still queued when the next is chosen waits for
    // that one too.
    key('c');
    ASSERT_TRUE(PostChosenCommand(owner, WM_USER, 3, 0));
    EXPECT_EQ(next(0), "user 3 owner");
    ASSERT_TRUE(PostChosenCommand(owner, WM_USER, 4, 0));
    EXPECT_EQ(next(0), "user 4 owner");
    EXPECT_EQ(next(0), "key c w");
    key('e');
    ASSERT_TRUE(PostChosenCommand(owner, WM_USER, 6, 0));
    EXPECT_EQ(next(w), "key e w");
    EXPECT_EQ(next(0), "user 6 owner");
    key('d');
    ASSERT_TRUE(PostChosenCommand(owner, WM_USER, 5, 0));
    DestroyWindow(owner);
    EXPECT_EQ(next(0), "key d w");
}

TEST_F(MessageLoopTest, TimerFiresOnlyAfterItsPeriodAndDoesNotPileUp) {
    ASSERT_EQ(StartTimer(w, 3, 100), 3u);
    clock.Advance(99);
    EXPECT_EQ(Drain(), 0);
    clock.Advance(1);
    EXPECT_EQ(Drain(), 1);
    clock.Advance(1000);  // ten periods late: still one tick
    EXPECT_EQ(Drain(), 1);
    clock.Advance(99);
    EXPECT_EQ(Drain(), 0);
    clock.Advance(1);
    EXPECT_EQ(Drain(), 1);
    EXPECT_TRUE(StopTimer(w, 3));
    clock.Advance(500);
    EXPECT_EQ(Drain(), 0);
    EXPECT_EQ(StartTimer(w, 0, 10), 0u);
    EXPECT_EQ(StartTimer(12345, 1, 10), 0u);
}

TEST_F(MessageLoopTest, BlockingFetchLetsTheManualClockReachTheNextTimer) {
    StartTimer(w, 1, 250);
    QueueMessage m;
    ASSERT_TRUE(GetMsg(&m, 0, 0, 0));
    EXPECT_EQ(m.msg, WM_TIMER);
    EXPECT_EQ(m.time, 1250u);
    EXPECT_EQ(QueryMsgTime(), 1250u);
}

TEST_F(MessageLoopTest, QuitEndsTheLoopAndIdleHookRunsWhenItWouldBlock) {
    int idle = 0;
    SetIdleHook([&] {
        if (++idle == 2)
            PostMsg(0, WM_QUIT, 0, 0);
        else
            PostMsg(w, WM_USER, idle, 0);
        return true;
    });
    QueueMessage m;
    while (GetMsg(&m, 0, 0, 0)) DispatchMsg(m);
    EXPECT_EQ(idle, 2);
    EXPECT_EQ(g_seen, std::vector<std::string>{"user:1"});
}

TEST_F(MessageLoopTest, FiltersSelectWindowsAndRanges) {
    Hwnd other = CreateWindow(kDesktop, "rec", "o", 0, 0, 0, 5, 5, 0, HWND_TOP, 0, nullptr);
    PostMsg(other, WM_USER, 1, 0);
    PostMsg(w, WM_USER + 5, 2, 0);
    QueueMessage m;
    ASSERT_TRUE(PeekMsg(&m, w, 0, 0, false));
    EXPECT_EQ(m.mp1, 2u);
    ASSERT_TRUE(PeekMsg(&m, 0, WM_USER, WM_USER, true));
    EXPECT_EQ(m.hwnd, other);
    EXPECT_EQ(QueuedMessageCount(), 1u);
    EXPECT_FALSE(PostMsg(99999, WM_USER, 0, 0));
}

TEST_F(MessageLoopTest, QueueRefusesPostsBeyondItsSize) {
    winsys::Terminate();
    winsys::InitOptions o;
    o.clock = &clock;
    o.queueSize = 3;
    ASSERT_TRUE(winsys::Initialize(std::move(o)));
    EXPECT_TRUE(PostMsg(0, WM_USER, 0, 0));
    EXPECT_TRUE(PostMsg(0, WM_USER, 0, 0));
    EXPECT_TRUE(PostMsg(0, WM_USER, 0, 0));
    EXPECT_FALSE(PostMsg(0, WM_USER, 0, 0));
}

// A modal loop inside a procedure: it runs until its own end message, and paints made meanwhile
// reach the window they belong to.
std::vector<std::string> g_modal;
MResult Modal(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg == WM_USER + 1) {
        g_modal.push_back("enter");
        QueueMessage m;
        while (GetMsg(&m, 0, 0, 0)) {
            if (m.msg == WM_USER + 2) break;
            DispatchMsg(m);
        }
        g_modal.push_back("leave");
        return 0;
    }
    if (msg == WM_PAINT) {
        g_modal.push_back("paint:" + GetWindowText(hwnd));
        Hps hps = BeginPaint(hwnd, 0, nullptr);
        EndPaint(hps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MessageLoopTest, NestedLoopDeliversPaintToTheRightWindow) {
    ASSERT_TRUE(RegisterClass("modal", Modal, 0, 0));
    Hwnd a =
        CreateWindow(kDesktop, "modal", "a", WS_VISIBLE, 0, 0, 40, 40, 0, HWND_TOP, 0, nullptr);
    Hwnd b =
        CreateWindow(kDesktop, "modal", "b", WS_VISIBLE, 100, 100, 40, 40, 0, HWND_TOP, 0, nullptr);
    Drain();
    g_modal.clear();
    int step = 0;
    SetIdleHook([&] {
        switch (step++) {
            case 0:
                InvalidateRect(b, nullptr, false);
                return true;
            case 1:
                PostMsg(a, WM_USER + 2, 0, 0);
                return true;
            default:
                PostMsg(0, WM_QUIT, 0, 0);
                return true;
        }
    });
    PostMsg(a, WM_USER + 1, 0, 0);
    QueueMessage m;
    while (GetMsg(&m, 0, 0, 0)) DispatchMsg(m);
    EXPECT_EQ(g_modal, (std::vector<std::string>{"enter", "paint:b", "leave"}));
}

}  // namespace

// A loop filtered to one window sleeps until a timer it can take; a due timer of another window
// must not end the wait again and again. The idle hook counts the waits and, after many of them,
// posts something the loop takes, so that a spinning wait still ends (and fails the checks).
TEST_F(MessageLoopTest, FilteredWaitSleepsUntilATimerTheFilterTakes) {
    Hwnd other =
        CreateWindow(kDesktop, "rec", "o", WS_VISIBLE, 60, 0, 20, 20, 0, HWND_TOP, 0, nullptr);
    Drain();
    StartTimer(other, 1, 10);
    clock.Advance(10);  // the other window's timer is due now
    StartTimer(w, 2, 500);
    int waits = 0;
    SetIdleHook([&] {
        if (++waits == 50) PostMsg(w, WM_USER, 7, 0);
        return false;
    });
    uint64_t before = clock.NowMs();
    QueueMessage m;
    ASSERT_TRUE(GetMsg(&m, w, 0, 0));
    EXPECT_EQ(m.msg, WM_TIMER);
    EXPECT_EQ(clock.NowMs() - before, 500u);
    EXPECT_EQ(waits, 1);
    SetIdleHook(nullptr);
}

namespace {

// A display that counts the times it is given pixels to show and holds one typed key until it
// is asked for its input.
class CountingDisplay final : public DisplayBackend {
  public:
    CountingDisplay(int* presents, bool* keyWaiting)
        : presents_(presents), keyWaiting_(keyWaiting) {}
    void Present(const Surface&, const Rect&) override { ++*presents_; }
    bool WaitForInput(int64_t) override { return false; }
    bool PumpInput() override {
        if (!*keyWaiting_) return false;
        *keyWaiting_ = false;
        return InjectChar('k');
    }

  private:
    int* presents_;
    bool* keyWaiting_;
};

ManualClock* g_clock = nullptr;

// Each tick of its timer takes longer than the timer's period and leaves it to repaint.
MResult SlowTickerProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    switch (msg) {
        case WM_TIMER:
            g_seen.push_back("timer");
            g_clock->Advance(25);
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_CHAR:
            if (!(LowWord(mp1) & KC_KEYUP)) g_seen.push_back("key");
            return 0;
        case WM_PAINT: {
            Hps hps = BeginPaint(hwnd, 0, nullptr);
            Rect r;
            QueryWindowRect(hwnd, &r);
            FillRect(hps, r, 3);
            EndPaint(hps);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class SlowTimerTest : public WinsysTest {
  protected:
    void SetUp() override {
        backend = std::make_unique<CountingDisplay>(&presents, &keyWaiting);
        WinsysTest::SetUp();
        g_clock = &clock;
        g_seen.clear();
        ASSERT_TRUE(RegisterClass("slowticker", SlowTickerProc, 0, 0));
        w = CreateWindow(kDesktop, "slowticker", "t", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 0,
                         nullptr);
        SetFocus(w);
        Drain();
        g_seen.clear();
    }
    Hwnd w = 0;
    int presents = 0;
    bool keyWaiting = false;
};

// A timer due again whenever its handler ends still lets the loop show what was painted and
// read the keys: before, the loop did both only when it would wait, which it never did.
TEST_F(SlowTimerTest, ATimerThatOutlastsItsPeriodLetsTheScreenBeShownAndTheKeysBeRead) {
    StartTimer(w, 1, 10);
    clock.Advance(10);
    keyWaiting = true;
    const int before = presents;
    QueueMessage m;
    for (int i = 0; i < 6 && GetMsg(&m, 0, 0, 0); ++i) DispatchMsg(m);
    EXPECT_FALSE(keyWaiting) << "the display's input was never read";
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "key"), 1);
    EXPECT_GE(std::count(g_seen.begin(), g_seen.end(), "timer"), 2);
    EXPECT_GE(presents - before, 2) << "the painted ticks never reached the display";
}

}  // namespace
