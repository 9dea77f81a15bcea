// The break-key poll: a requested break at once, the physical chord only when the countdown
// runs out.
#include "desktop/frontend/input/break_poll.h"

#include <gtest/gtest.h>

#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

class BreakPoll : public WinsysTest {
  protected:
    void Press(uint8_t scan, uint16_t vk, bool release = false) {
        winsys::KeyEvent k;
        k.scanCode = scan;
        k.virtualKey = vk;
        k.release = release;
        winsys::InjectKey(k);
    }
};

TEST_F(BreakPoll, ARequestedBreakAnswersAtOnceAndOnlyOnce) {
    InputState s;
    s.break_requested = true;
    EXPECT_EQ(PollBreakKey(s, false), 1);
    EXPECT_EQ(PollBreakKey(s, false), 0);
}

TEST_F(BreakPoll, TheChordIsReadOnlyWhenTheCountdownRunsOut) {
    InputState s;
    Press(29, winsys::VK_CTRL);
    Press(94, winsys::VK_ALT);
    Press(54, winsys::VK_SHIFT);
    SetBreakPollCountdown(s, 3);
    EXPECT_EQ(PollBreakKey(s, false), 0);
    EXPECT_EQ(PollBreakKey(s, false), 0);
    EXPECT_EQ(PollBreakKey(s, false), 1);
    EXPECT_EQ(s.break_countdown, kBreakPollInterval);
    SetBreakPollCountdown(s, 1);
    EXPECT_EQ(PollBreakKey(s, true), 0);  // F1 is not down
    Press(59, winsys::VK_F1);
    SetBreakPollCountdown(s, 1);
    EXPECT_EQ(PollBreakKey(s, true), 1);
}

// What the macro host asks while a long command runs: the chord as held now, the headless
// display answering from the session's own key states.
TEST_F(BreakPoll, TheChordHeldNowFollowsPressAndRelease) {
    EXPECT_FALSE(BreakChordHeld(false));
    Press(91, winsys::VK_CTRL);
    Press(56, winsys::VK_ALT);
    EXPECT_FALSE(BreakChordHeld(false)) << "Shift is not down";
    Press(42, winsys::VK_SHIFT);
    EXPECT_TRUE(BreakChordHeld(false));
    EXPECT_FALSE(BreakChordHeld(true)) << "F1 is not down";
    EXPECT_TRUE(winsys::KeysHeldNow()[42]);
    Press(42, winsys::VK_SHIFT, true);
    EXPECT_FALSE(winsys::KeysHeldNow()[42]);
    EXPECT_FALSE(BreakChordHeld(false));
}

}  // namespace

}  // namespace desktop
