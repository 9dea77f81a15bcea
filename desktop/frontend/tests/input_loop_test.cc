// The private input loop: peeking leaves input queued, reading takes it, the loop survives
// what it does not consume, and the delay watches the keyboard on its own clock.
#include "desktop/frontend/input/input_loop.h"

#include <gtest/gtest.h>

#include "desktop/frontend/input/event_codes.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"
#include "winsys/testing/input_testing.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

int g_timer_ticks = 0;       // of every window but the utility window
int g_util_timer_ticks = 0;
winsys::Hwnd g_util_window = 0;

winsys::MResult CountingProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                             winsys::MParam mp2) {
    if (msg == winsys::WM_TIMER) ++(hwnd == g_util_window ? g_util_timer_ticks : g_timer_ticks);
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

// A window that takes the pointer capture when it gets the message below, noting first who
// held it.
constexpr uint32_t kTakeCapture = winsys::WM_USER + 900;
int32_t g_capture_state_seen = -1;
int32_t g_capture_object_seen = -1;
winsys::MResult CapturingProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                              winsys::MParam mp2) {
    if (msg == kTakeCapture) {
        g_capture_state_seen = GetMouseCaptureState();
        g_capture_object_seen = MacroCaptureObjectId();
        winsys::SetCapture(hwnd);
    }
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

class InputLoop : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        g_timer_ticks = g_util_timer_ticks = 0;
        g_util_window = 0;
        ASSERT_TRUE(winsys::RegisterClass("input_loop_test", CountingProc, 0, 0));
        window = winsys::CreateWindow(winsys::kDesktop, "input_loop_test", "", winsys::WS_VISIBLE,
                                      0, 0, 100, 100, 0, winsys::HWND_TOP, 1, nullptr);
        ASSERT_NE(window, 0u);
        winsys::SetFocus(window);
    }

    InputState state;
    winsys::Hwnd window = 0;
};

TEST_F(InputLoop, APeekLeavesTheKeyQueuedAndTheReadTakesIt) {
    winsys::InjectChar('a');
    const size_t queued = winsys::QueuedMessageCount();
    EXPECT_EQ(PeekInputEvent(state), 'a');
    EXPECT_EQ(TestPendingInputEvent(state), 'a');
    EXPECT_EQ(winsys::QueuedMessageCount(), queued);
    EXPECT_FALSE(state.reading_input);
    EXPECT_EQ(ReadNextInputEvent(state), 'a');
    // The release gave no event and was dropped by the peek; nothing is left.
    EXPECT_EQ(PeekInputEvent(state), 0);
    EXPECT_EQ(winsys::QueuedMessageCount(), 0u);
}

TEST_F(InputLoop, APeekedClickIsCountedOnceWhenItIsRead) {
    const winsys::Point at{50, 50};
    winsys::InjectButton(1, true, at);
    EXPECT_EQ(PeekInputEvent(state), event_codes::kMousePlain + event_codes::kLeftDown);
    EXPECT_EQ(PeekInputEvent(state), event_codes::kMousePlain + event_codes::kLeftDown);
    EXPECT_EQ(ReadNextInputEvent(state), event_codes::kMousePlain + event_codes::kLeftDown);
}

TEST_F(InputLoop, APushedBackEventIsReadOnceBeforeTheQueue) {
    winsys::InjectChar('b');
    state.pushed_back_code = 'x';  // as a key wait hands an event back
    state.pushed_back_count = 1;
    EXPECT_EQ(PeekInputEvent(state), 'x');
    EXPECT_EQ(ReadNextInputEvent(state), 'x');
    EXPECT_EQ(state.last.repeat, 1);
    EXPECT_EQ(ReadNextInputEvent(state), 'b');
}

TEST_F(InputLoop, AQuitEndsTheReadWithNoEventAndReachesTheMainLoop) {
    winsys::PostMsg(0, winsys::WM_QUIT, 0, 0);
    EXPECT_EQ(ReadNextInputEvent(state), 0);  // the quit is still there for the main loop
    winsys::QueueMessage m;
    EXPECT_FALSE(winsys::GetMsg(&m, 0, 0, 0));
}

TEST_F(InputLoop, OnlyTheWaitingMacrosTimerEndsTheWait) {
    const winsys::Hwnd other = winsys::CreateWindow(winsys::kDesktop, "input_loop_test", "", 0, 0,
                                                    0, 10, 10, 0, winsys::HWND_TOP, 2, nullptr);
    state.util_window = g_util_window = window;
    state.wait_timer_id = 7;
    winsys::StartTimer(window, 3, 10);    // a macro timer: held back while a macro waits
    winsys::StartTimer(other, 2, 10);     // another window's timer (the process poll): dispatched
    winsys::StartTimer(window, 7, 25);    // the waiting macro's timer
    EXPECT_EQ(ReadNextInputEvent(state), event_codes::kOnTimer);
    EXPECT_GE(g_timer_ticks, 1);
    EXPECT_EQ(g_util_timer_ticks, 0);
    winsys::StopTimer(window, 3);
    winsys::StopTimer(other, 2);
    winsys::StopTimer(window, 7);
}

TEST_F(InputLoop, CtrlAltBreakWhileReadingRequestsABreakWithoutAnEvent) {
    winsys::KeyEvent ctrl{winsys::VK_CTRL, 0, 29};
    winsys::KeyEvent alt{winsys::VK_ALT, 0, 56};
    winsys::KeyEvent brk{winsys::VK_BREAK, 0, 70};
    winsys::InjectKey(ctrl);
    winsys::InjectKey(alt);
    winsys::InjectKey(brk);
    // Ctrl alone changes the key state (ON-KEYSTATECHANGE is not reported inside a wait);
    // Alt is not tracked; Ctrl+Alt+Break ends the wait with no event.
    EXPECT_EQ(ReadNextInputEvent(state), 0);
    EXPECT_TRUE(state.break_requested);
}

// A clock that moves only when the delay sleeps, and types a key at a given time.
struct ScriptedClock {
    int64_t now = 0;
    int64_t key_at = -1;
    int64_t slept = 0;
    DelayClock Clock() {
        return {[this] { return now; },
                [this](int64_t ms) {
                    now += ms;
                    slept += ms;
                    if (key_at >= 0 && now >= key_at) {
                        winsys::InjectChar('k');
                        key_at = -1;
                    }
                }};
    }
};

TEST_F(InputLoop, ADelayAnswersAKeyTypedMeanwhileAndLeavesItQueued) {
    ScriptedClock c;
    c.key_at = 200;
    EXPECT_EQ(DelayWithInput(state, 50, true, nullptr, c.Clock()), 'k');
    EXPECT_GE(c.now, 200);
    EXPECT_EQ(ReadNextInputEvent(state), 'k');
}

TEST_F(InputLoop, ADelayAnswersTheTimeThatPassedOrABreak) {
    ScriptedClock c;
    EXPECT_EQ(DelayWithInput(state, 30, true, nullptr, c.Clock()), 30);
    EXPECT_EQ(DelayWithInput(state, 0, true, nullptr, c.Clock()), 0);
    int polls = 0;
    EXPECT_EQ(DelayWithInput(state, -1, true, [&] { return ++polls == 3; }, c.Clock()), 1);
    c.slept = 0;
    EXPECT_EQ(DelayWithInput(state, 20, false, nullptr, c.Clock()), 0);
    EXPECT_EQ(c.slept, 200);
}

}  // namespace

namespace {

// A macro waiting for a key holds the pointer capture for its window; when another window takes
// the capture meanwhile, the wait ends with Esc so the macro stops waiting for input it cannot get.
TEST_F(InputLoop, AMacroWaitingForAKeyGetsEscWhenTheCaptureIsTaken) {
    ASSERT_TRUE(winsys::RegisterClass("input_loop_capturing", CapturingProc, 0, 0));
    const winsys::Hwnd other =
        winsys::CreateWindow(winsys::kDesktop, "input_loop_capturing", "", winsys::WS_VISIBLE, 0, 0,
                             50, 50, 0, winsys::HWND_TOP, 2, nullptr);
    ASSERT_NE(other, 0u);
    WindowRecord* record = AllocWindowRecord();
    ASSERT_NE(record, nullptr);
    record->client_handle = uint32_t(window);
    SetCurrentWindow(record);
    winsys::PostMsg(other, kTakeCapture, 0, 0);
    EXPECT_EQ(ReadNextInputEvent(state), event_codes::kSpecialPlain + event_codes::kEsc);
    // While it waited, the capture was the macro's, held for the current window object.
    EXPECT_EQ(g_capture_state_seen, kCaptureForMacro);
    EXPECT_EQ(g_capture_object_seen, record->id);
    EXPECT_EQ(winsys::QueryCapture(), other);  // the wait leaves the other window's capture alone
    EXPECT_EQ(MacroCaptureObjectId(), 0) << "nothing is held for the macro any more";
    EXPECT_EQ(GetMouseCaptureState(), kCaptureByControl);
    // Without anyone taking it, the wait gives the capture back when it ends.
    winsys::SetCapture(0);
    winsys::InjectChar('k');
    EXPECT_EQ(ReadNextInputEvent(state), 'k');
    EXPECT_EQ(winsys::QueryCapture(), 0u);
    SetCurrentWindow(nullptr);
    FreeWindowRecord(record);
}

}  // namespace

}  // namespace desktop
