// User input resets the idle time; a mouse that has not moved does not.
#include "desktop/frontend/input/input_hook.h"

#include <gtest/gtest.h>

#include "winsys/base/constants.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

// Counts the calls of the reset_idle callback. That callback is a lambda without captures, so the
// count lives at namespace scope and SetUp zeroes it before each test.
int g_resets = 0;

class InputHookTest : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        g_resets = 0;
        // The hook state is global, so it is replaced before the callback is installed; in the
        // other order this assignment would wipe the callback.
        TheInputHook() = InputHookState{};
        TheInputHook().reset_idle = [] { ++g_resets; };
        ASSERT_TRUE(winsys::RegisterClass("input_hook_test", winsys::DefWindowProc, 0, 0));
        window = winsys::CreateWindow(winsys::kDesktop, "input_hook_test", "", winsys::WS_VISIBLE,
                                      0, 0, 100, 100, 0, winsys::HWND_TOP, 1, nullptr);
    }
    void TearDown() override {
        TheInputHook() = InputHookState{};
        WinsysTest::TearDown();
    }
    // Type 1 marks a fetched message; passing another type lets a test show that the same message
    // then leaves the idle time alone.
    int Hook(uint32_t msg, winsys::MParam mp1 = 0, int type = 1) {
        winsys::QueueMessage m;
        m.hwnd = window;
        m.msg = msg;
        m.mp1 = mp1;
        return InputHook(0, type, &m);
    }
    winsys::Hwnd window = 0;
};

TEST_F(InputHookTest, KeysButtonsAndRealMovesResetTheIdleTime) {
    // y sits in the high word and x in the low word, so this is the point (10, 20), and at + 1
    // moves x alone, to 11.
    const winsys::MParam at = (winsys::MParam(20) << 16) | 10;
    EXPECT_EQ(Hook(winsys::WM_MOUSEMOVE, at), 0);
    EXPECT_EQ(g_resets, 1);
    Hook(winsys::WM_MOUSEMOVE, at);  // the pointer stayed where it was
    EXPECT_EQ(g_resets, 1);
    Hook(winsys::WM_MOUSEMOVE, at + 1);
    EXPECT_EQ(g_resets, 2);
    Hook(winsys::WM_BUTTON1DOWN, at);
    Hook(winsys::WM_BUTTON3DBLCLK, at);
    Hook(winsys::WM_CHAR);
    EXPECT_EQ(g_resets, 5);
    Hook(winsys::WM_TIMER);
    Hook(winsys::WM_CHAR, 0, 2);  // not a fetched message
    EXPECT_EQ(g_resets, 5);
}

TEST_F(InputHookTest, TypingHidesThePointerOverTheWindowUntilItMoves) {
    winsys::SetPointerPos({150, 150});  // outside the window
    HidePointerOverWindow(window);
    EXPECT_FALSE(TheInputHook().pointer_hidden_for_typing);
    winsys::SetPointerPos({50, 50});
    HidePointerOverWindow(window);
    EXPECT_TRUE(TheInputHook().pointer_hidden_for_typing);
    HidePointerOverWindow(window);  // hidden once, shown once
    // The move goes to (50, 60) while the pointer was set to (50, 50), so it counts as movement
    // and ends the hiding.
    Hook(winsys::WM_MOUSEMOVE, (winsys::MParam(60) << 16) | 50);
    EXPECT_FALSE(TheInputHook().pointer_hidden_for_typing);
}

}  // namespace

}  // namespace desktop
