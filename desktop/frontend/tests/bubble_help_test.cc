// Bubble help: where it goes, when it is not shown, clicks through it, columns, and a look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/windows/bubble_help.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/tabbed_text.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "winsys/controls/frame.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/testing/manual_clock.h"

namespace desktop {

namespace {

// Opens real bubbles in a window-system session of its own and checks their place, their refusals,
// the path of clicks and their pixels. The fixture puts up two frames whose client windows share
// TargetProc. Tests open a bubble for client_ through Show and look at it through
// GetBubbleHelpWindow or BubbleRect. A click sent to the bubble comes out in g_clicks if it was
// passed on, with g_activate_answer scripting how the window below reacts. A bubble opens only
// while the focus is with its owner, so tests move the focus before or after Show on purpose.
constexpr int32_t kScreenW = 640, kScreenH = 480;

// One click as TargetProc got it, with the point in the receiving window's own coordinates and y
// counted up from its bottom. Both client windows write here, so an entry does not tell which of
// them was hit.
struct Click {
    uint32_t msg;
    winsys::Point at;
};
std::vector<Click> g_clicks;
// The answer to WM_MOUSE_ACTIVATE. With 1 the window is activated and gets the click, with 3 it
// gets the click while the focus stays where it was, and with 2 no click arrives.
winsys::MResult g_activate_answer = 1;

// A plain child window under the bubble: records the clicks it is given.
winsys::MResult TargetProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                           winsys::MParam mp2) {
    if (msg == WM_MOUSE_ACTIVATE) return g_activate_answer;
    if (msg == winsys::WM_BUTTON1DOWN || msg == winsys::WM_BUTTON1UP) {
        g_clicks.push_back({msg, {winsys::LowShort(mp1), winsys::HighShort(mp1)}});
        return 1;
    }
    if (msg == winsys::WM_PAINT) {
        winsys::Hps ps = winsys::BeginPaint(hwnd, 0, nullptr);
        // The fill colour below is a plain 0xRRGGBB value, so RGB mode has to be set first.
        winsys::SetRgbMode(ps, true);
        winsys::Rect r;
        winsys::QueryWindowRect(hwnd, &r);
        winsys::FillRect(ps, r, 0xD0D8E8);
        winsys::EndPaint(ps);
        return 0;
    }
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

class BubbleHelpTest : public ::testing::Test {
  protected:
    // The order matters: the session comes first, the class must be registered before the frames
    // name it, and the focus goes to client_ last, because showing a bubble depends on it.
    void SetUp() override {
        g_clicks.clear();
        g_activate_answer = 1;
        winsys::InitOptions o;
        o.width = kScreenW;
        o.height = kScreenH;
        o.clock = &clock_;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        ComputeWindowWordSizes(nullptr, nullptr);
        InitScreenMetrics();
        ASSERT_TRUE(winsys::RegisterClass("bubbletarget", TargetProc, 0, 0));
        // A frame whose whole inside is the target, and a second one elsewhere.
        frame_ = winsys::CreateStdFrame(winsys::kDesktop, winsys::WS_VISIBLE, winsys::FCF_TITLEBAR,
                                        "bubbletarget", "Owner", 0, 0, &client_);
        ASSERT_NE(frame_, 0u);
        // Desktop y counts up from the bottom, so this frame covers 0 to 380 and the other one 390
        // to 480. Counted from the top, this frame begins at row 100, which puts a bubble shown at
        // 200, 200 over it.
        winsys::SetWindowPos(
            frame_, 0, 0, 0, kScreenW, kScreenH - 100,
            winsys::SWP_MOVE | winsys::SWP_SIZE | winsys::SWP_SHOW | winsys::SWP_ACTIVATE);
        other_ = winsys::CreateStdFrame(winsys::kDesktop, winsys::WS_VISIBLE, winsys::FCF_TITLEBAR,
                                        "bubbletarget", "Other", 0, 0, &other_client_);
        winsys::SetWindowPos(
            other_, winsys::HWND_BOTTOM, 0, kScreenH - 90, 200, 90,
            winsys::SWP_MOVE | winsys::SWP_SIZE | winsys::SWP_SHOW | winsys::SWP_ZORDER);
        winsys::SetFocus(client_);
    }
    // The query, the bubble, the class registry and the font table are shared by the whole
    // process, so they are reset for the next test, and the session ends last.
    void TearDown() override {
        SetBubbleHelpAllowedQuery(nullptr);
        ResetBubbleHelp();
        ResetWindowClassRegistry();
        ResetFontTable();
        winsys::Terminate();
    }
    // Dispatches what is queued and returns without waiting, so that painting is done before a
    // capture.
    void Drain() {
        winsys::QueueMessage m;
        while (winsys::PeekMsg(&m, 0, 0, 0, true)) winsys::DispatchMsg(m);
    }
    // Option 'S' shows and 'C' or 'c' closes. The empty face, the zeros and the -1 colours leave
    // the look to the defaults, black on light yellow.
    int32_t Show(int32_t x, int32_t y, std::string_view text, const int32_t* widths = nullptr,
                 int32_t count = 0, char option = 'S') {
        return ShowBubbleHelp(option, client_, x, y, text, "", 0, 0, -1, -1, widths, count);
    }
    // Counted from the top, with right and bottom exclusive. It needs an open bubble.
    TopDownRect BubbleRect() {
        TopDownRect r;
        GetWindowRectInParent(GetBubbleHelpWindow(), &r);
        return r;
    }
    winsys::ManualClock clock_;
    winsys::Hwnd frame_ = 0, client_ = 0, other_ = 0, other_client_ = 0;
};

TEST(TabColumnTest, TheLastColumnStartsAfterTheWidthsBeforeIt) {
    // A negative width ends the list. For "a\tb\tc\td" with all four, 50 + 70 gives 120, then -1
    // stops the walk, so "c\td" stays whole with its tab.
    const int32_t widths[] = {50, 70, -1, 30};
    struct Case {
        const char* text;
        int32_t count;
        int32_t offset;
        const char* last;
    } cases[] = {
        {"a\tb\tc", 2, 120, "c"},          {"a\tb\tc\td", 4, 120, "c\td"},
        {"a\tb\tc", 1, 50, "b\tc"},        {"a\tb", 0, 0, "a\tb"},
        {"no tabs", 4, 0, "no tabs"},      {"a\t", 4, 50, ""},
    };
    for (const Case& c : cases) {
        std::string_view last;
        EXPECT_EQ(TabColumnOffset(c.text, widths, c.count, &last), c.offset) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
    }
    const int32_t negative_first[] = {-1, 40};
    std::string_view last;
    EXPECT_EQ(TabColumnOffset("x\ty", negative_first, 2, &last), 0);
    EXPECT_EQ(last, "x\ty");
}

TEST_F(BubbleHelpTest, ABubbleNearTheEdgesIsKeptOnTheScreen) {
    ASSERT_EQ(Show(100, 50, "Save the file"), 0);
    TopDownRect r = BubbleRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    EXPECT_GT(w, 20);
    EXPECT_GT(h, 8);
    // Asked for at 940, 477, the bubble is moved back until its right and bottom edges touch 640
    // and 480. The text is the same as before, so w and h still hold.
    ASSERT_EQ(Show(kScreenW + 300, kScreenH - 3, "Save the file"), 0);
    r = BubbleRect();
    EXPECT_EQ(r, (TopDownRect{kScreenW - w, kScreenH - h, kScreenW, kScreenH}));
    ASSERT_EQ(Show(-40, -7, "Save the file"), 0);
    EXPECT_EQ(BubbleRect(), (TopDownRect{0, 0, w, h}));
    // One bubble at a time; it does not take the focus.
    EXPECT_EQ(winsys::QueryFocus(), client_);
    EXPECT_EQ(ShowBubbleHelp('c', client_, 0, 0, "", "", 0, 0, -1, -1, nullptr, 0), 0);
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);
}

TEST_F(BubbleHelpTest, NoBubbleWhenTheFocusIsElsewhereOrTipsAreOff) {
    // Another program has the focus.
    winsys::SetFocus(0);
    // The answer 1 means that no window of ours has the focus. An answer of 0 does not prove that
    // a bubble opened, hence the check of the window after each call.
    EXPECT_EQ(Show(10, 10, "tip"), 1);
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);
    // The focus is in another of our windows than the owner's.
    winsys::SetFocus(other_client_);
    EXPECT_EQ(Show(10, 10, "tip"), 0);
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);
    winsys::SetFocus(client_);
    SetBubbleHelpAllowedQuery([] { return 0; });
    EXPECT_EQ(Show(10, 10, "tip"), 0);
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);
    SetBubbleHelpAllowedQuery([] { return 1; });
    EXPECT_EQ(Show(10, 10, "tip"), 0);
    EXPECT_NE(GetBubbleHelpWindow(), 0u);
    // Closing works also when the focus has gone to another program.
    winsys::SetFocus(0);
    EXPECT_EQ(Show(0, 0, "", nullptr, 0, 'C'), 1);
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);
}

TEST_F(BubbleHelpTest, AClickOnTheBubbleReachesTheWindowBelow) {
    ASSERT_EQ(Show(200, 200, "Click through me"), 0);
    // Read now, since the click closes the bubble and its rectangle is gone afterwards.
    const int32_t bubble_bottom = BubbleRect().bottom;
    const winsys::Hwnd bubble = GetBubbleHelpWindow();
    // The bubble is a frame, and the mouse message goes to the client window inside it.
    const winsys::Hwnd inside = winsys::WindowFromId(bubble, winsys::FID_CLIENT);
    ASSERT_NE(inside, 0u);
    winsys::SetFocus(other_client_);  // the click activates the window below again
    winsys::SendMsg(inside, winsys::WM_BUTTON1DOWN, winsys::MakeParam(5, 3), 0);
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);
    EXPECT_FALSE(winsys::IsWindow(bubble));
    ASSERT_EQ(g_clicks.size(), 1u);
    EXPECT_EQ(g_clicks[0].msg, winsys::WM_BUTTON1DOWN);
    // The same screen point, in the target's own coordinates.
    winsys::Point desk = g_clicks[0].at;
    winsys::MapWindowPoints(client_, winsys::kDesktop, &desk, 1);
    EXPECT_EQ(desk.x, 205);
    EXPECT_EQ(desk.y, kScreenH - bubble_bottom + 3);  // 3 rows above the bubble's bottom
    EXPECT_EQ(winsys::QueryFocus(), client_);

    // A window that takes clicks without being activated.
    g_activate_answer = 3;
    winsys::SetFocus(other_client_);
    ASSERT_EQ(Show(200, 200, "again"), 0);  // not shown: the focus is elsewhere
    EXPECT_EQ(GetBubbleHelpWindow(), 0u);
    winsys::SetFocus(client_);
    ASSERT_EQ(Show(200, 200, "again"), 0);
    winsys::SetFocus(other_client_);
    winsys::SendMsg(winsys::WindowFromId(GetBubbleHelpWindow(), winsys::FID_CLIENT),
                    winsys::WM_BUTTON1UP, winsys::MakeParam(1, 1), 0);
    // One click from the first part and this one.
    EXPECT_EQ(g_clicks.size(), 2u);
    EXPECT_EQ(winsys::QueryFocus(), other_client_);
    // Activate only: no click arrives.
    g_activate_answer = 2;
    winsys::SetFocus(client_);
    ASSERT_EQ(Show(200, 200, "again"), 0);
    winsys::SendMsg(winsys::WindowFromId(GetBubbleHelpWindow(), winsys::FID_CLIENT),
                    winsys::WM_BUTTON1DOWN, winsys::MakeParam(1, 1), 0);
    EXPECT_EQ(g_clicks.size(), 2u);
}

TEST_F(BubbleHelpTest, ColumnsWidenTheBubbleAndShowInPlace) {
    int32_t plain_w = 0, plain_h = 0;
    MeasureBubbleText("Open\tCtrl+O", &plain_w, &plain_h, "", 0, 0, nullptr, 0);
    const int32_t widths[] = {120, -1};
    int32_t w = 0, h = 0;
    MeasureBubbleText("Open\tCtrl+O", &w, &h, "", 0, 0, widths, 2);
    int32_t tail_w = 0, tail_h = 0;
    MeasureBubbleText("Ctrl+O", &tail_w, &tail_h, "", 0, 0, nullptr, 0);
    // Only the tail after the tab is measured: it starts at 120 whatever the width of "Open".
    EXPECT_EQ(w, 120 + tail_w);
    EXPECT_EQ(h, plain_h);
    int32_t bold_w = 0, bold_h = 0;
    MeasureBubbleText("Open", &bold_w, &bold_h, "", 0, kBubbleBold, nullptr, 0);
    int32_t thin_w = 0, thin_h = 0;
    MeasureBubbleText("Open", &thin_w, &thin_h, "", 0, 0, nullptr, 0);
    EXPECT_GE(bold_w, thin_w);

    ASSERT_EQ(ShowBubbleHelp('S', client_, 150, 120, "Open a file\tCtrl+O", "", 0, 0, -1, -1,
                             widths, 2),
              0);
    Drain();
    const winsys::Hwnd bubble = GetBubbleHelpWindow();
    // The pictures are for looking at; the checks below read the captured surface.
    winsys::WritePng(::testing::TempDir() + "bubble_help.png", winsys::CaptureWindow(bubble));
    winsys::WritePng(::testing::TempDir() + "bubble_help_desktop.png", winsys::CaptureDesktop());
    winsys::Surface s = winsys::CaptureWindow(bubble);
    // Light yellow inside a black frame.
    EXPECT_EQ(s.Row(0)[0] & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(s.Row(s.Height() / 2)[1] & 0xFFFFFF, 0xFFFFE0u);
    // The second column starts at its place: nothing is drawn just before it.
    int dark_before = 0, dark_at = 0;
    // The first and last rows are left out because the black frame would count as dark. Text of
    // the second column starts at about 120, so 112 to 117 must be empty and 122 to 129 must hold
    // some ink.
    for (int32_t y = 1; y < s.Height() - 1; ++y) {
        for (int32_t x = 112; x < 118; ++x) dark_before += (s.Row(y)[x] & 0xFFFFFF) == 0;
        for (int32_t x = 122; x < 130; ++x) dark_at += (s.Row(y)[x] & 0xFFFFFF) == 0;
    }
    EXPECT_EQ(dark_before, 0);
    EXPECT_GT(dark_at, 0);
}

}  // namespace

}  // namespace desktop
