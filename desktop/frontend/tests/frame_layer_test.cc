// Frames made by CreateStdWindow, their subclassing and mouse routing, the control frame, and
// the wrappers around frames, menus, scroll bars, boxes and the clipboard.
#include <cstring>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "desktop/frontend/clipboard.h"
#include "desktop/frontend/clipboard_access.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/testing/menus_testing.h"
#include "desktop/frontend/windows/frame_subclass.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/message_boxes.h"
#include "desktop/frontend/windows/scroll_bars.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "frontend_fixture.h"
#include "winsys/controls/frame.h"
#include "winsys/controls/menu.h"
#include "winsys/core/clipboard.h"
#include "winsys/testing/menu_testing.h"
#include "winsys/testing/message_loop_testing.h"

namespace desktop {

namespace {

// Drives real frames, menus, scroll bars, message boxes and the clipboard through the frontend's
// wrappers and checks what the windows do. Frames made by MakeFrame hold a client whose procedure
// is ClientProc; it answers hit tests and activation from g_hit and g_activate and records in
// g_log what reaches it. A test sets those answers, sends a message directly or injects input and
// calls Drain, then compares the log and the window state. Boxes and tracked popups block their
// caller, so an idle hook answers them. SetUp resets the shared globals.
std::vector<std::string> g_log;
int32_t g_hit = kHitClient;        // answer to WM_USER+4 for hits on the client itself
int32_t g_activate = 1;            // answer to WM_USER+5
int g_pointerSets = 0;

// Cases that return 0 end the message here, so the default processing does not see it. A test that
// expects a default action must use a message that is passed on, such as WM_SYSCOMMAND.
winsys::MResult ClientProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    switch (msg) {
        case WM_HIT_TEST:
            // The parameter is the hit code found so far. Only a hit on the client itself is
            // replaced by g_hit; other codes go back unchanged, so borders and title bars keep
            // working.
            return winsys::MParam(mp1) == kHitClient ? winsys::MResult(g_hit) : mp1;
        case WM_MOUSE_ACTIVATE:
            return winsys::MResult(g_activate);
        case WM_SET_POINTER:
            ++g_pointerSets;
            return 0;
        case winsys::WM_BUTTON1DOWN:
            g_log.push_back("press");
            return 0;
        case winsys::WM_INITMENU:
            g_log.push_back("initmenu " + std::to_string(winsys::LowWord(mp1)));
            return 0;
        case winsys::WM_COMMAND:
            g_log.push_back("command " + std::to_string(winsys::LowWord(mp1)));
            return 0;
        case winsys::WM_SYSCOMMAND:
            g_log.push_back("syscommand " + std::to_string(winsys::LowWord(mp1)));
            // Logged and still passed on: the default processing hands the command to the frame,
            // which is what maximises it in the title and command test.
            return DefaultWindowProc(h, msg, mp1, mp2);
        case WM_FRAME_TITLE_SET:
            // The second parameter carries a pointer to the new title; the text is copied into the
            // log during the call.
            g_log.push_back(std::string("title ") + reinterpret_cast<const char*>(mp2));
            return 0;
        default:
            return DefaultWindowProc(h, msg, mp1, mp2);
    }
}

class FrameLayerTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // These globals outlive a test, so an answer or a log line left by one would change the
        // next.
        g_log.clear();
        g_hit = kHitClient;
        g_activate = 1;
        g_pointerSets = 0;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
        // client class.
        ASSERT_TRUE(
            RegisterWindowClass("nx_client", ClientProc, g_window_words.object_offset + 4, 4));
    }
    // Position 20, 30 and size 200 by 150 give the top-down rectangle {20, 30, 220, 180} that
    // several tests compare with; 7 is the window id.
    winsys::Hwnd MakeFrame(uint32_t fcf, uint32_t style = winsys::WS_VISIBLE) {
        return CreateStdWindow(kCreateFrame, fcf, "nx_client", "Doc", style, 20, 30, 200, 150, 0,
                               7, nullptr, nullptr);
    }
    winsys::Hwnd Client(winsys::Hwnd frame) {
        return winsys::WindowFromId(frame, winsys::FID_CLIENT);
    }
    // Desktop point at the middle of a window.
    winsys::Point Middle(winsys::Hwnd w) {
        winsys::Rect r;
        winsys::QueryWindowRect(w, &r);
        // Half of right and top is the middle because a window's own rectangle starts at 0, 0. The
        // point is then mapped to desktop coordinates, which the inject calls take.
        winsys::Point p{r.right / 2, r.top / 2};
        winsys::MapWindowPoints(w, winsys::kDesktop, &p, 1);
        return p;
    }
    // Press and release are both queued before Drain handles them, so the release is already
    // waiting if the press starts a tracking loop.
    void Click(winsys::Point p) {
        winsys::InjectButton(1, true, p);
        winsys::InjectButton(1, false, p);
        Drain();
    }
};

TEST_F(FrameLayerTest, CreateStdWindowMakesSubclassedFrames) {
    winsys::Hwnd f = MakeFrame(0x3B | winsys::FCF_MENU | winsys::FCF_VERTSCROLL);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(winsys::GetWindowProc(f), StdFrameSubclassProc);
    EXPECT_EQ(winsys::GetWindowProc(Client(f)), CommonSubclassProc);
    // The client's procedure has been replaced by the subclass, so its own one has to be asked for
    // through RealProcOf.
    EXPECT_EQ(RealProcOf(Client(f)), ClientProc);
    EXPECT_EQ(winsys::GetWindowProc(winsys::WindowFromId(f, winsys::FID_TITLEBAR)),
              TitleBarSubclassProc);
    EXPECT_EQ(winsys::GetWindowProc(winsys::WindowFromId(f, winsys::FID_MENU)),
              MenuBarSubclassProc);
    EXPECT_EQ(winsys::GetWindowProc(winsys::WindowFromId(f, winsys::FID_VERTSCROLL)),
              VertScrollSubclassProc);
    EXPECT_FALSE(winsys::GetWindowStyle(winsys::WindowFromId(f, winsys::FID_VERTSCROLL)) &
                 winsys::WS_SYNCPAINT);
    EXPECT_EQ(winsys::GetWindowId(f), 7);
    TopDownRect r;
    GetWindowRectInParent(f, &r);
    EXPECT_EQ(r, (TopDownRect{20, 30, 220, 180}));
    EXPECT_EQ(winsys::QueryActiveWindow(), f);
    EXPECT_EQ(winsys::QueryFocus(), Client(f));
    // The creation record is shared by all creations, so it must be empty again afterwards, or a
    // later window would pick up this one's class and data.
    EXPECT_EQ(g_window_creation.class_entry, nullptr);
    EXPECT_EQ(g_window_creation.data, nullptr);
    // Invisible: not activated. "Let the system place it": a place and a size of its own.
    winsys::Hwnd hidden = MakeFrame(0x3B, 0);
    EXPECT_NE(winsys::QueryActiveWindow(), hidden);
    // With kSystemPlaced as x, the 10 by 10 passed here is ignored; a size above 100 both ways
    // shows the system chose it.
    winsys::Hwnd placed = CreateStdWindow(kCreateFrame, 0x3B, "nx_client", "", winsys::WS_VISIBLE,
                                          kSystemPlaced, 0, 10, 10, 0, 0, nullptr, nullptr);
    ASSERT_NE(placed, 0u);
    winsys::WindowPos pos;
    winsys::QueryWindowPos(placed, &pos);
    EXPECT_GT(pos.cx, 100);
    EXPECT_GT(pos.cy, 100);
    // Maximised at creation.
    winsys::Hwnd big = CreateStdWindow(kCreateFrame | kCreateMaximized, 0x3B, "nx_client", "",
                                       winsys::WS_VISIBLE, 0, 0, 50, 50, 0, 0, nullptr, nullptr);
    EXPECT_EQ(QueryWindowState(big), 'M');
    // A ctlframe whose class is missing fails and leaves no slot at its dead record.
    EXPECT_EQ(CreateStdWindow(0, 0, "", "", 0, 0, 0, 10, 10, 0, 0, nullptr, "nx_missing"), 0u);
    EXPECT_EQ(g_window_creation.data, nullptr);
}

// The real procedure comes from the window's class, whatever the last creation left behind.
TEST_F(FrameLayerTest, RealProcedureIsFoundByClassName) {
    // Static, because a lambda used as a window procedure cannot capture a local. It is reset by
    // hand on the next line since it keeps its value when the test is run again.
    static bool plainSawCreate = false;
    plainSawCreate = false;
    ASSERT_TRUE(RegisterWindowClass(
        "nx_other",
        [](winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) -> winsys::MResult {
            if (m == winsys::WM_CREATE) plainSawCreate = true;
            return DefaultWindowProc(h, m, a, b);
        },
        0, 4));
    MakeFrame(0x3B);  // leaves nx_client behind, as the last creation's class
    // Made with CreateWindow directly, so nothing updates the creation record for this window. Its
    // own procedure must be found in time for WM_CREATE, the first flag checked.
    winsys::Hwnd w = winsys::CreateWindow(winsys::kDesktop, "nx_other", "", 0, 0, 0, 5, 5, 0,
                                          winsys::HWND_TOP, 0, nullptr);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(plainSawCreate);
    EXPECT_NE(winsys::GetWindowProc(w), ClientProc);
}

// A client may make a press in its own area a title-bar press: the frame is dragged from it.
TEST_F(FrameLayerTest, HitTestTurnsAClientPressIntoATitleBarPress) {
    winsys::Hwnd f = MakeFrame(0x3B);
    Drain();
    // Set after the first Drain, so the messages left from creation are handled with the normal
    // answer.
    g_hit = kHitTitleBar;
    winsys::WindowPos before;
    winsys::QueryWindowPos(f, &before);
    winsys::Point p = Middle(Client(f));
    winsys::InjectButton(1, true, p);
    // Moves 9 right and 4 down, as y grows upwards in these coordinates. The frame must shift by
    // just that much, which shows that the press on the client started a drag.
    winsys::InjectMouseMove({p.x + 9, p.y - 4});
    winsys::InjectButton(1, false, {p.x + 9, p.y - 4});
    Drain();
    winsys::WindowPos after;
    winsys::QueryWindowPos(f, &after);
    EXPECT_EQ(after.x, before.x + 9);
    EXPECT_EQ(after.y, before.y - 4);
    EXPECT_TRUE(g_log.empty()) << "the client itself saw no press";
}

// Presses on a disabled frame's title bar are dropped; moves still reach the hit test.
TEST_F(FrameLayerTest, DisabledFrameDropsPressesButRoutesMoves) {
    winsys::Hwnd f = MakeFrame(0x3B);
    Drain();
    winsys::EnableWindow(f, false);
    winsys::WindowPos before;
    winsys::QueryWindowPos(f, &before);
    // Sent straight to the title bar, because injected input might not be delivered to a disabled
    // window. The position compared below must not change.
    winsys::SendMsg(winsys::WindowFromId(f, winsys::FID_TITLEBAR), winsys::WM_BUTTON1DOWN, 0, 0);
    winsys::InjectMouseMove(Middle(Client(f)));
    Drain();
    winsys::WindowPos after;
    winsys::QueryWindowPos(f, &after);
    EXPECT_EQ(after.x, before.x);
    EXPECT_GT(g_pointerSets, 0);
}

// Presses answered 3 reach the client without activating it; 4 drops them.
TEST_F(FrameLayerTest, ActivationAnswersDecideDelivery) {
    winsys::Hwnd a = MakeFrame(0x3B);
    winsys::Hwnd b = MakeFrame(0x3B);
    // Moves b aside; it was created last and stays active, so any change of activation to a comes
    // from the presses below.
    winsys::SetWindowPos(b, 0, 150, 0, 0, 0, winsys::SWP_MOVE);
    Drain();
    ASSERT_EQ(winsys::QueryActiveWindow(), b);
    g_activate = 3;
    // Sending instead of injecting picks the target window directly, so the answer in g_activate
    // decides alone.
    winsys::SendMsg(Client(a), winsys::WM_BUTTON1DOWN, winsys::MakeParam(5, 5), 0);
    EXPECT_EQ(winsys::QueryActiveWindow(), b);
    EXPECT_EQ(g_log, (std::vector<std::string>{"press"}));
    // With 4 the log keeps its single entry from the press before, and with 1 the same press
    // activates a.
    g_activate = 4;
    winsys::SendMsg(Client(a), winsys::WM_BUTTON1DOWN, winsys::MakeParam(5, 5), 0);
    EXPECT_EQ(g_log.size(), 1u);
    g_activate = 1;
    winsys::SendMsg(Client(a), winsys::WM_BUTTON1DOWN, winsys::MakeParam(5, 5), 0);
    EXPECT_EQ(winsys::QueryActiveWindow(), a);
}

// A press on the menu bar lets the next WM_INITMENU through; a move over it does not.
TEST_F(FrameLayerTest, MenuBarPressClearsMenuInitDone) {
    winsys::Hwnd f = MakeFrame(0x3B | winsys::FCF_MENU);
    winsys::Hwnd bar = winsys::WindowFromId(f, winsys::FID_MENU);
    winsys::Hwnd file = CreatePopupMenuWindow(0, 0);
    // Index -1 appends the item.
    AddMenuItem(file, -1, 11, "&Open", 0);
    InsertSubmenuItem(bar, -1, 10, "&File", 0, file);
    Drain();
    g_log.clear();
    // Sent by hand before any press on the bar, so it must be held back from the client. The move
    // that follows must not lift this either.
    winsys::SendMsg(Client(f), winsys::WM_INITMENU, 0, 0);
    EXPECT_TRUE(g_log.empty()) << "no user action yet";
    winsys::SendMsg(bar, winsys::WM_MOUSEMOVE, winsys::MakeParam(5, 5), 0);
    winsys::SendMsg(Client(f), winsys::WM_INITMENU, 0, 0);
    EXPECT_TRUE(g_log.empty());
    winsys::Rect item;
    winsys::SendMsg(bar, winsys::MM_QUERYITEMRECT, 10, winsys::MParam(&item));
    // The rectangle's bottom is its lower edge and y grows upwards, so adding 3 both ways lands
    // just inside the item's lower left corner.
    winsys::Point p{item.left + 3, item.bottom + 3};
    winsys::MapWindowPoints(bar, winsys::kDesktop, &p, 1);
    Click(p);
    ASSERT_FALSE(g_log.empty());
    // The first entry must be the bar's own WM_INITMENU; later entries may follow for the
    // pull-down.
    EXPECT_EQ(g_log.front(), "initmenu " + std::to_string(winsys::FID_MENU));
    EXPECT_TRUE(winsys::IsWindowVisible(file));
    // The click leaves the pull-down open, so menu mode is ended before the test returns.
    winsys::SendMsg(bar, winsys::MM_ENDMENUMODE, 1, 0);
}

// Alt with a mnemonic, through the default processing, opens the right pull-down; Alt alone
// starts menu mode on the bar.
TEST_F(FrameLayerTest, AltMnemonicOpensTheRightPullDown) {
    winsys::Hwnd f = MakeFrame(0x3B | winsys::FCF_MENU);
    winsys::Hwnd bar = winsys::WindowFromId(f, winsys::FID_MENU);
    winsys::Hwnd file = CreatePopupMenuWindow(0, 0);
    winsys::Hwnd edit = CreatePopupMenuWindow(0, 0);
    AddMenuItem(file, -1, 11, "&Open", 0);
    AddMenuItem(edit, -1, 21, "&Undo", 0);
    InsertSubmenuItem(bar, -1, 10, "&File", 0, file);
    InsertSubmenuItem(bar, -1, 20, "&Edit", 0, edit);
    Drain();
    winsys::KeyEvent alt;
    alt.virtualKey = winsys::VK_ALT;
    winsys::InjectKey(alt);
    winsys::KeyEvent e;
    e.character = 'e';
    // Alt is still down here, so 'e' is taken as the mnemonic of "&Edit". The File menu has to
    // stay closed, which rules out simply opening the first one.
    winsys::InjectKey(e);
    Drain();
    EXPECT_TRUE(winsys::IsWindowVisible(edit));
    EXPECT_FALSE(winsys::IsWindowVisible(file));
    e.character = 'u';
    alt.release = true;
    // Alt is released before 'u' is injected, so 'u' is a plain key that chooses "&Undo" in the
    // open pull-down and yields command 21.
    winsys::InjectKey(alt);
    winsys::InjectKey(e);
    Drain();
    EXPECT_FALSE(winsys::InMenuMode(bar));
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "command 21");
}

// A disabled top-level frame asked to come to the front is neither raised nor activated.
TEST_F(FrameLayerTest, DisabledTopLevelFrameIsNeitherRaisedNorActivated) {
    winsys::Hwnd a = MakeFrame(0x3B);
    winsys::Hwnd b = MakeFrame(0x3B);
    Drain();
    // The later frame b starts on top. That makes it visible in the z-order whether a was raised.
    ASSERT_EQ(winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop), b);
    winsys::EnableWindow(a, false);
    winsys::SetWindowPos(a, winsys::HWND_TOP, 0, 0, 0, 0,
                         winsys::SWP_ZORDER | winsys::SWP_ACTIVATE);
    EXPECT_EQ(winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop), b);
    EXPECT_EQ(winsys::QueryActiveWindow(), b);
    winsys::EnableWindow(a, true);
    // The same call as before, now on an enabled frame, must both raise and activate it. This
    // shows that the disabled state was what stopped it.
    winsys::SetWindowPos(a, winsys::HWND_TOP, 0, 0, 0, 0,
                         winsys::SWP_ZORDER | winsys::SWP_ACTIVATE);
    EXPECT_EQ(winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop), a);
    EXPECT_EQ(winsys::QueryActiveWindow(), a);
}

// Title changes and system commands reach the client.
TEST_F(FrameLayerTest, TitleAndSystemCommandsReachTheClient) {
    winsys::Hwnd f = MakeFrame(0x3B);
    winsys::SetWindowText(f, "New");
    // Goes to the frame, not the client. It is logged there, and the client's default processing
    // then sends it back to be carried out.
    winsys::SendMsg(f, winsys::WM_SYSCOMMAND, winsys::SC_MAXIMIZE, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "title New", "syscommand " + std::to_string(winsys::SC_MAXIMIZE)}));
    EXPECT_EQ(QueryWindowState(f), 'M') << "the client's default hands it to the frame";
}

// The control frame: a sunken border with both bars paints no white outer rectangle and fills
// the corner; clearing the vertical-bar bit and asking for a new layout removes that bar.
TEST_F(FrameLayerTest, ControlFrameBordersAndScrollBars) {
    winsys::Hwnd cf = CreateStdWindow(0, 0, "", "", winsys::WS_VISIBLE | 0x4 | 0x1000 | 0x2000, 10,
                                      10, 120, 90, 0, 0, nullptr, "nx_client");
    ASSERT_NE(cf, 0u);
    winsys::Hwnd vbar = winsys::WindowFromId(cf, winsys::FID_VERTSCROLL);
    ASSERT_NE(vbar, 0u);
    EXPECT_EQ(winsys::GetWindowProc(vbar), VertScrollSubclassProc);
    // Lets the frame paint before any pixel is read.
    Drain();
    EXPECT_NE(PixelAt(cf, 0, 0), 0xFFFFFFu) << "no white outer rectangle with both bars";
    // PixelAt counts from the top left, so 119, 89 is the last pixel of the 120 by 90 frame.
    EXPECT_EQ(PixelAt(cf, 119, 89), GetSysColorRef(-34)) << "the corner between the bars";
    winsys::Hwnd bars = CreateStdWindow(0, 0, "", "", winsys::WS_VISIBLE | 0x1000 | 0x2000, 10, 10,
                                        120, 90, 0, 0, nullptr, "nx_client");
    vbar = winsys::WindowFromId(bars, winsys::FID_VERTSCROLL);
    TopDownRect client;
    GetWindowRectInParent(winsys::WindowFromId(bars, winsys::FID_CLIENT), &client);
    const int32_t before = client.right - client.left;
    // Clearing the bit changes nothing on screen by itself; the layout message is what destroys
    // the bar and hands its width, system metric 20, to the client.
    winsys::SetWindowBits(bars, 0, 0x2000);
    winsys::SendMsg(bars, WM_CTLFRAME_LAYOUT, 0, 0);
    EXPECT_FALSE(winsys::IsWindow(vbar));
    TopDownRect now;
    GetWindowRectInParent(winsys::WindowFromId(bars, winsys::FID_CLIENT), &now);
    EXPECT_EQ(now.right - now.left, before + QuerySystemMetric(20));
}

// The edge cases of the wrappers.
TEST_F(FrameLayerTest, WrapperEdgeCases) {
    winsys::Hwnd f = MakeFrame(0x3B);
    SetWindowState(f, 'M');
    // Minimises from the maximised state, which the frame has to remember: code 9 brings it back
    // to maximised, and code 1 from there goes to normal.
    SetWindowState(f, 'I');
    EXPECT_EQ(QueryWindowState(f), 'I') << "minimised even when it was maximised before";
    TopDownRect r;
    GetWindowRectInParent(f, &r);
    EXPECT_LT(r.bottom - r.top, 0) << "a minimised rectangle is upside down";
    ShowWindowByCode(f, 9);
    EXPECT_EQ(QueryWindowState(f), 'M') << "9 restores like 1 (back to maximised)";
    ShowWindowByCode(f, 1);
    EXPECT_EQ(QueryWindowState(f), 'N');
    TopDownRect normal;
    GetWindowRectInParent(f, &normal);
    EXPECT_EQ(normal, (TopDownRect{20, 30, 220, 180}));
    // Code 6 leaves a normal frame in its normal state.
    ShowWindowByCode(f, 6);
    EXPECT_EQ(QueryWindowState(f), 'N');
    // A single & becomes ~, a pair becomes one plain &, and a lone & at the end also becomes ~.
    // The 8 is the length of the source text.
    EXPECT_STREQ(ConvertMnemonics("&A&&b c&", 8), "~A&b c~");
    EXPECT_EQ(QuerySystemMetric(30), winsys::QuerySysValue(winsys::SV_CXMINMAXBUTTON) / 2);
    EXPECT_EQ(QuerySystemMetric(60), 0);
    EXPECT_EQ(QuerySystemMetric(-1), 0);
    winsys::KeyEvent shift;
    shift.virtualKey = winsys::VK_SHIFT;
    shift.scanCode = 54;  // the right Shift key
    winsys::InjectKey(shift);
    // A key held down shows as the top bit alone, and the value is 0 once it is released.
    EXPECT_EQ(GetKeyStateCompat(9), 0x80000000u);
    shift.release = true;
    winsys::InjectKey(shift);
    EXPECT_EQ(GetKeyStateCompat(9), 0u);
    // Takes x, y, width and height but reads back as edges: 5 + 70 = 75 and 6 + 80 = 86.
    SetRestoreRect(f, 5, 6, 70, 80);
    GetRestoreRect(f, &r);
    EXPECT_EQ(r, (TopDownRect{5, 6, 75, 86}));
    TopDownPoint p{10, 10};
    MapPointsTopDown(Client(f), winsys::kDesktop, &p, 1);
    TopDownRect client;
    GetWindowScreenRect(Client(f), &client);
    EXPECT_EQ(p.x, client.left + 10);
    EXPECT_EQ(p.y, client.top + 10);
}

TEST_F(FrameLayerTest, ScrollBarWrappersAddressTheFramesBars) {
    winsys::Hwnd f = MakeFrame(0x3B | winsys::FCF_VERTSCROLL);
    ScrollInfoRecord range;
    range.flags = 1;
    range.minimum = 1;
    range.maximum = 50;
    ApplyScrollInfo(f, range, 'V');
    SetScrollBarPos(f, 20, 'V');
    int32_t first, last;
    GetScrollBarRange(f, &first, &last, 'V');
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 50);
    EXPECT_EQ(GetScrollBarPos(f, 'V'), 20);
    // The frame was made without a horizontal bar, so this asks for one that does not exist.
    GetScrollBarRange(f, &first, &last, 'H');  // missing: both 0
    EXPECT_EQ(first + last, 0);
    ScrollInfoRecord info;
    info.flags = 1 | 4 | 0x80;
    info.minimum = 9;
    info.maximum = 3;
    info.position = 100;
    // The minimum 9 is above the maximum 3, so the maximum is raised to 9. The range is then 9 to
    // 9, and position 100 is pulled down to 9.
    ApplyScrollInfo(f, info, 'V');
    GetScrollBarRange(f, &first, &last, 'V');
    EXPECT_EQ(first, 9);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(GetScrollBarPos(f, 'V'), 9);
}

// A popup with its right edge at x, answered through the idle hook as the tracking loop waits.
TEST_F(FrameLayerTest, TrackPopupMenuAlignsAndRunsUntilChosen) {
    winsys::Hwnd f = MakeFrame(0x3B);
    winsys::Hwnd popup = CreatePopupMenuWindow(2, 0);
    AddMenuItem(popup, -1, 31, "&Copy", 0);
    AddMenuItem(popup, -1, 0, "-", 0);
    // Flag 4 disables the item and flag 1 puts a check mark on the next one, which must not keep
    // it from being chosen.
    AddMenuItem(popup, -1, 32, "&Paste", 4);
    AddMenuItem(popup, -1, 33, "&Select all", 1);
    Drain();
    bool checked = false;
    winsys::SetIdleHook([&] {
        // The hook may be called again while the popup waits, so the flag limits it to one check
        // and one key.
        if (checked) return false;
        checked = true;
        TopDownRect r;
        GetWindowScreenRect(popup, &r);
        EXPECT_EQ(r.right, 300);
        EXPECT_EQ(r.top, 40);
        winsys::KeyEvent k;
        k.character = 's';
        winsys::InjectKey(k);
        return true;
    });
    // Does not return until an item is chosen, hence the hook above. Flag 8 puts the right edge at
    // x = 300, and the top edge goes to 40. The command is looked for after a Drain.
    EXPECT_TRUE(TrackPopupMenu(popup, 8, 300, 40, Client(f)));
    winsys::SetIdleHook(nullptr);
    Drain();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "command 33");
}

// An ownerless box leaves every window enabled and the focus where it was.
TEST_F(FrameLayerTest, OwnerlessMessageBoxRestoresEveryWindow) {
    winsys::Hwnd a = MakeFrame(0x3B);
    winsys::Hwnd b = MakeFrame(0x3B);
    winsys::SetFocus(Client(a));
    bool allDisabled = false;
    winsys::SetIdleHook([&] {
        // Has to be sampled while the box is up, because the windows are enabled again by the time
        // ShowMessageBox returns.
        allDisabled = !winsys::IsWindowEnabled(a) && !winsys::IsWindowEnabled(b);
        winsys::KeyEvent k;
        k.virtualKey = winsys::VK_ENTER;
        winsys::InjectKey(k);
        winsys::SetIdleHook(nullptr);
        return true;
    });
    // Enter presses the default button: 4 asks for Yes and No, and 0x100 makes the second one the
    // default, so the answer is No.
    EXPECT_EQ(ShowMessageBox(0, "Done.", "Norvex", 4 | 0x100), winsys::MBID_NO);
    EXPECT_TRUE(allDisabled);
    EXPECT_TRUE(winsys::IsWindowEnabled(a));
    EXPECT_TRUE(winsys::IsWindowEnabled(b));
    EXPECT_EQ(winsys::QueryFocus(), Client(a));
}

// Copying text puts two formats on the clipboard; another program's paste sees only the text.
TEST_F(FrameLayerTest, ClipboardRoundTrip) {
    void* block;
    uint32_t second;
    // Five bytes for five characters, with no NUL. The block is filled in and then handed to
    // WriteClipboardData with its length.
    ASSERT_EQ(AllocClipboardMemory(&block, &second, 5), 0);
    std::memcpy(block, "hello", 5);
    ASSERT_EQ(WriteClipboardData(block, second, 5, 0, kClipKindText, "pid=7 line"), 0);
    EXPECT_EQ(IsClipboardEmpty(), 0);
    const void* data;
    int64_t length;
    ASSERT_EQ(ReadClipboardData(&data, &second, &length, 0, kClipKindText, false), 0);
    // The text is copied into a string before EndClipboardRead, after which data must no longer be
    // used.
    EXPECT_EQ(std::string(static_cast<const char*>(data), size_t(length)), "hello");
    EndClipboardRead(data, second);
    LstrWork description;
    EXPECT_EQ(QueryClipboardFormat(0, 1, &description), 1);
    EXPECT_EQ(description.view(), "pid=7 line");
    ASSERT_TRUE(winsys::OpenClipboard(0)) << "the clipboard was left open";
    winsys::CloseClipboard();
    // Another program's paste: only CF_TEXT, its text with the NUL the writer added.
    ASSERT_TRUE(winsys::OpenClipboard(0));
    const uint8_t* raw;
    size_t size;
    ASSERT_TRUE(winsys::QueryClipboardData(winsys::CF_TEXT, &raw, &size));
    // Five characters plus the added NUL make 6 bytes, while ReadClipboardData above still reports
    // a length of 5.
    EXPECT_EQ(size, 6u);
    winsys::CloseClipboard();
    // Copied controls alone make the clipboard non-empty, also for a fresh process state.
    ASSERT_EQ(AllocClipboardMemory(&block, &second, 3), 0);
    std::memcpy(block, "\x01\x02\x03", 3);
    ASSERT_EQ(WriteClipboardData(block, second, 3, 0, kClipKindControls, nullptr), 0);
    // Forgets what this process knows about its formats, so the next answers have to come from the
    // clipboard itself. IsClipboardEmpty returning 0 means that it holds something.
    g_clipboard_formats = {};
    EXPECT_EQ(IsClipboardEmpty(), 0);
    ASSERT_EQ(ReadClipboardData(&data, &second, &length, 0, kClipKindControls, false), 0);
    EXPECT_EQ(length, 3);
    EndClipboardRead(data, second);
    // The controls replaced the earlier text, so this read fails. A failed read gets no
    // EndClipboardRead and must close the clipboard itself, which the next open checks.
    EXPECT_EQ(ReadClipboardData(&data, &second, &length, 0, kClipKindText, false),
              kErrUnableToGetClipboardData);
    ASSERT_TRUE(winsys::OpenClipboard(0)) << "the clipboard was left open";
    winsys::CloseClipboard();
}

// Text another program put there without a NUL, and without the private description.
TEST_F(FrameLayerTest, ForeignTextIsReadToItsEndAndNoFurther) {
    ASSERT_TRUE(winsys::OpenClipboard(0));
    winsys::EmptyClipboard();
    // Three characters and no terminator, so the length has to come from the size of the data: a
    // search for a NUL would run past the end.
    std::vector<char> exact = {'a', 'b', 'c'};  // the heap block ends right here
    winsys::SetClipboardData(winsys::CF_TEXT, exact.data(), exact.size());
    winsys::CloseClipboard();
    const void* data;
    uint32_t second;
    int64_t length;
    ASSERT_EQ(ReadClipboardData(&data, &second, &length, 0, kClipKindText, false), 0);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size_t(length)), "abc");
    EndClipboardRead(data, second);
    LstrWork description;
    // Filled beforehand so that a length of 0 shows the call clears the description when there is
    // none.
    description.assign("stale");
    EXPECT_EQ(QueryClipboardFormat(0, 1, &description), 0);
    EXPECT_EQ(description.len, 0);
}

}  // namespace

namespace {

// File scope, because the help hook's lambda captures nothing and needs somewhere to leave the
// item id.
uint16_t g_helpItem = 0;

// Menu texts with "&" mnemonics, item changes, and F1 on a popup's highlighted item.
TEST_F(FrameLayerTest, MenuWrappersAndTheHelpHook) {
    winsys::Hwnd popup = CreatePopupMenuWindow(0, 0);
    ASSERT_TRUE(AddMenuItem(popup, -1, 1, "&Find", 0));
    ASSERT_TRUE(AddMenuItem(popup, -1, 2, "-", 0));
    // Inserted at position 0, which makes the order 3, 1, 2. Position and id therefore differ in
    // the calls that follow.
    ASSERT_TRUE(AddMenuItem(popup, 0, 3, "Fi&rst && last", 1));
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    char text[32];
    // The last argument picks the item by position when true and by id when false. The 13 returned
    // is the length of the converted text, "Fi~rst & last".
    EXPECT_EQ(GetMenuItemText(popup, 0, text, sizeof text, true), 13);
    EXPECT_STREQ(text, "Fi~rst & last");
    EXPECT_EQ(winsys::SendMsg(popup, winsys::MM_QUERYITEMATTR, 3, winsys::MIA_CHECKED),
              winsys::MIA_CHECKED);
    // Replaces text and state together: flag 4 disables the item, and the check mark from flag 1
    // has to be gone.
    ASSERT_TRUE(SetMenuItem(popup, 0, 3, 0, "&Next", 4));
    GetMenuItemText(popup, 3, text, sizeof text, false);
    EXPECT_STREQ(text, "~Next");
    EXPECT_EQ(winsys::SendMsg(popup, winsys::MM_QUERYITEMATTR, 3,
                              winsys::MIA_DISABLED | winsys::MIA_CHECKED),
              winsys::MIA_DISABLED);
    // Position 2 is the separator because item 3 was put in front of the others.
    EXPECT_TRUE(RemoveMenuItem(popup, 2, true));  // the separator, by position
    EXPECT_FALSE(RemoveMenuItem(popup, 99, false));
    EXPECT_EQ(GetMenuItemCount(popup), 2);
    SetPopupMenuHelpHook([](uint16_t id) { g_helpItem = id; });
    g_helpItem = 0;
    // Opens the popup with item 1 highlighted, although item 3 stands first. The hook must
    // therefore report the highlighted id, not the first one.
    winsys::PopupMenu(winsys::kDesktop, winsys::kDesktop, popup, 10, 10, 1, winsys::PU_SELECTITEM);
    winsys::KeyEvent f1;
    f1.virtualKey = winsys::VK_F1;
    winsys::InjectKey(f1);
    Drain();
    EXPECT_EQ(g_helpItem, 1);
    SetPopupMenuHelpHook(nullptr);
    winsys::SendMsg(popup, winsys::MM_ENDMENUMODE, 1, 0);
    EXPECT_FALSE(winsys::IsWindowVisible(popup));
}

}  // namespace

}  // namespace desktop
