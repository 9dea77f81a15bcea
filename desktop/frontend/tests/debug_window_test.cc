// The debug window: lines written in pieces, paging, beeps, closing, and how it looks.
#include <gtest/gtest.h>

#include <string>

#include "desktop/frontend/testing/debug_window_testing.h"
#include "desktop/frontend/windows/debug_window.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/testing/input_testing.h"
#include "winsys/testing/manual_clock.h"

namespace desktop {

namespace {

// Writes lines to the debug window and checks them through its stored text, its scroll state and
// its pixels. The window and its lines are shared program state reached through DebugWindow and
// DebugLineText, so TearDown resets them, and the class registry, before the session ends. SetUp
// starts the session first, then computes the window word sizes and screen metrics. Keys are sent
// straight to the client window, while painting waits for Drain to dispatch the queue.
class DebugWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        winsys::InitOptions o;
        o.width = 800;
        o.height = 600;
        o.clock = &clock_;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        ComputeWindowWordSizes(nullptr, nullptr);
        InitScreenMetrics();
    }
    void TearDown() override {
        ResetDebugWindow();
        ResetWindowClassRegistry();
        winsys::Terminate();
    }
    void Drain() {
        winsys::QueueMessage m;
        while (winsys::PeekMsg(&m, 0, 0, 0, true)) winsys::DispatchMsg(m);
    }
    // SendMsg returns after the window has handled the key, so a test can check top_line at once.
    // The key code travels in the high half of the second parameter.
    void Key(uint16_t vk) {
        winsys::SendMsg(DebugWindow().client, winsys::WM_CHAR,
                        winsys::MakeParam(winsys::KC_VIRTUALKEY, 1), winsys::MakeParam(0, vk));
    }
    // Only a null pointer ends the list; a stored empty line does not.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (int32_t i = 0; DebugLineText(i); ++i) out.emplace_back(DebugLineText(i));
        return out;
    }
    winsys::ManualClock clock_;
};

TEST_F(DebugWindowTest, PiecesJoinWhileTheLineIsNotComplete) {
    EXPECT_EQ(AddDebugLine("first ", -1, false), 0);
    EXPECT_EQ(AddDebugLine("half\n\n", -1, true), 0);
    // Seven characters are "second" and its newline; the newline is dropped as well, so the line
    // holds just "second".
    EXPECT_EQ(AddDebugLine("second\nxyz", 7, true), 1);  // a length cuts the text
    EXPECT_EQ(AddDebugLine("third", -1, false), 2);
    EXPECT_EQ(AddDebugLine("", 0, false), 2);
    EXPECT_EQ(AddDebugLine(" end\n", -1, true), 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first half", "second", "third end"}));
    EXPECT_EQ(DebugWindow().frame, 0u) << "adding a line alone opens nothing";
}

TEST_F(DebugWindowTest, WritingOpensTheWindowAndKeysPageThroughTheLines) {
    DebugWriteLine("opened", -1);
    DebugWindowState& d = DebugWindow();
    ASSERT_NE(d.frame, 0u);
    EXPECT_EQ(winsys::GetWindowText(d.frame), "Debug window");
    TopDownRect r;
    ASSERT_TRUE(GetWindowRectInParent(d.frame, &r));
    EXPECT_EQ(r, (TopDownRect{10, 10, 610, 310}));
    const int32_t page = d.page_lines;
    ASSERT_GT(page, 3);

    // Fewer lines than a page: End and Page Up keep line 0 at the top.
    Key(winsys::VK_END);
    EXPECT_EQ(d.top_line, 0);
    Key(winsys::VK_PAGEUP);
    EXPECT_EQ(d.top_line, 0);
    Key(winsys::VK_UP);
    EXPECT_EQ(d.top_line, 0);

    for (int i = 1; i < 3 * page; ++i) DebugPrintf("line %d of %s", i, "many");
    EXPECT_EQ(std::string(DebugLineText(5)), "line 5 of many");
    // The newest line is the last one shown.
    EXPECT_EQ(d.top_line, 3 * page - 1 - page + 1);
    Key(winsys::VK_HOME);
    EXPECT_EQ(d.top_line, 0);
    Key(winsys::VK_PAGEDOWN);
    EXPECT_EQ(d.top_line, page);
    Key(winsys::VK_DOWN);
    EXPECT_EQ(d.top_line, page + 1);
    Key(winsys::VK_PAGEUP);
    EXPECT_EQ(d.top_line, 1);
    Key(winsys::VK_PAGEUP);
    EXPECT_EQ(d.top_line, 0);
    Key(winsys::VK_END);
    EXPECT_EQ(d.top_line, 3 * page - page + 1);

    const int32_t alarms = winsys::AlarmCount();
    Key(winsys::VK_F1 + 8);
    // A single key that does not page raises the alarm count by two.
    EXPECT_EQ(winsys::AlarmCount(), alarms + 2);
}

TEST_F(DebugWindowTest, ItShowsNumberedLinesBlackOnWhite) {
    DebugWriteLine("Trace: module startup loaded", -1);
    DebugPrintf("%s=%d", "rc", -3022);
    AddDebugLine("a line in ", -1, false);
    AddDebugLine("two pieces", -1, true);
    DebugWriteLine("", 0);
    DebugWriteLine("after an empty line", -1);
    Drain();
    const winsys::Hwnd client = DebugWindow().client;
    winsys::Surface s = winsys::CaptureWindow(client);
    winsys::WritePng(::testing::TempDir() + "debug_window.png",
                     winsys::CaptureWindow(DebugWindow().frame));
    // White everywhere except where text is; some dark text in the first row, none far below.
    int dark_first_row = 0, dark_bottom = 0;
    for (int32_t x = 0; x < s.Width(); ++x) {
        // The mask drops the top byte of the pixel. Here only pure black counts, while near the
        // bottom anything but pure white does.
        for (int32_t y = 0; y < 12; ++y) dark_first_row += (s.Row(y)[x] & 0xFFFFFF) == 0;
        dark_bottom += (s.Row(s.Height() - 5)[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    EXPECT_GT(dark_first_row, 20);
    EXPECT_EQ(dark_bottom, 0);
}

TEST_F(DebugWindowTest, ClosingAsksTheProgramToExitAndForgetsTheWindow) {
    DebugWriteLine("x", -1);
    const winsys::Hwnd client = DebugWindow().client;
    winsys::SendMsg(client, winsys::WM_CLOSE, 0, 0);
    winsys::QueueMessage m;
    // The filter takes only WM_QUIT from the queue. The close request posts it, and the test then
    // destroys the frame itself, which must clear both handles.
    ASSERT_TRUE(winsys::PeekMsg(&m, 0, winsys::WM_QUIT, winsys::WM_QUIT, true));
    winsys::DestroyWindow(DebugWindow().frame);
    EXPECT_EQ(DebugWindow().frame, 0u);
    EXPECT_EQ(DebugWindow().client, 0u);
    // The next line opens it again; the lines are kept.
    DebugWriteLine("y", -1);
    EXPECT_NE(DebugWindow().frame, 0u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"x", "y"}));
}

TEST_F(DebugWindowTest, NothingIsAddedFromInsideAPaint) {
    DebugWriteLine("x", -1);
    // Raising the counter by hand puts the window in the state of a running paint. Text written
    // meanwhile is dropped, not kept for later: after the counter falls back, only "x" is there.
    ++DebugWindow().painting;
    DebugPrintf("inside %d", 1);
    DebugWriteLine("inside", -1);
    --DebugWindow().painting;
    EXPECT_EQ(Lines(), (std::vector<std::string>{"x"}));
}

}  // namespace

}  // namespace desktop
