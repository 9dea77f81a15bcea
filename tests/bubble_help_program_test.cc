// Bubble help in the running editor: the tip shows next to the pointer, except while a popup
// menu that the menu-show built-in opened is open (the tip would cover its items).
#include <gtest/gtest.h>

#include "desktop/frontend/windows/bubble_help.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "tests/control_program_fixture.h"
#include "winsys/core/input.h"

namespace {

class BubbleHelpProgram : public ControlProgramTest {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Launch(kIdleStartListing)); }
    void TearDown() override {
        MenuDispatch().popup.running = false;
        ShowBubbleHelp('C', 0, 0, 0, "", "", 0, 0, -1, -1, nullptr, 0);
        ControlProgramTest::TearDown();
    }
    // Asks for a tip owned by the main frame, which has the focus.
    int32_t ShowTip() {
        winsys::SetFocus(session.frame);
        return ShowBubbleHelp('M', session.frame, 20, 20, "Open a file", "", 0, 0, -1, -1, nullptr,
                              0);
    }
};

TEST_F(BubbleHelpProgram, NoTipWhileAPopupMenuIsOpen) {
    MenuDispatch().popup.running = true;
    EXPECT_EQ(NXGUIBBHELPALLOWED(), 0);
    EXPECT_EQ(ShowTip(), 0);
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);

    MenuDispatch().popup.running = false;
    EXPECT_EQ(ShowTip(), 0);
    EXPECT_NE(GetBubbleHelpWindow(), 0u);
}

}  // namespace
