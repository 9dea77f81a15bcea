// Frames made by CreateStdWindow, their subclassing and mouse routing, the control frame, and
// the wrappers around frames, menus, scroll bars, boxes and the clipboard.
#include <cstring>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "frontend_fixture.h"
#include "pm/frontend/clipboard.h"
#include "pm/frontend/clipboard_access.h"
#include "pm/frontend/input/input_wrappers.h"
#include "pm/frontend/windows/frame_subclass.h"
#include "pm/frontend/windows/menus.h"
#include "pm/frontend/windows/message_boxes.h"
#include "pm/frontend/windows/scroll_bars.h"
#include "pm/frontend/windows/window_geometry.h"
#include "pm/frontend/windows/window_state.h"
#include "winsys/clipboard.h"
#include "winsys/frame.h"
#include "winsys/menu.h"

namespace {

// ClientProc appends here in the order the messages reach the client, so a test can compare the
// whole sequence.
std::vector<std::string> g_log;
int32_t g_hit = kHitClient;        // answer to WM_USER+4 for hits on the client itself
int32_t g_activate = 1;            // answer to WM_USER+5
// Counts WM_SET_POINTER, the sign that a mouse move was routed as far as the client.
int g_pointerSets = 0;

// Takes its answers from the globals above, so a test changes the client's behaviour by setting
// one before it sends or injects input. What is not handled here goes to DefaultWindowProc.
pm::MResult ClientProc(pm::Hwnd h, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    switch (msg) {
        case WM_HIT_TEST:
            // Just a hit on the client itself is replaced by g_hit; any other hit code is returned
            // as it came.
            return pm::MParam(mp1) == kHitClient ? pm::MResult(g_hit) : mp1;
        case WM_MOUSE_ACTIVATE:
            return pm::MResult(g_activate);
        case WM_SET_POINTER:
            ++g_pointerSets;
            return 0;
        case pm::WM_BUTTON1DOWN:
            g_log.push_back("press");
            return 0;
        case pm::WM_INITMENU:
            g_log.push_back("initmenu " + std::to_string(pm::LowWord(mp1)));
            return 0;
        case pm::WM_COMMAND:
            g_log.push_back("command " + std::to_string(pm::LowWord(mp1)));
            return 0;
        case pm::WM_SYSCOMMAND:
            g_log.push_back("syscommand " + std::to_string(pm::LowWord(mp1)));
            // Logging alone would end the command here. Passing it on is what lets SC_MAXIMIZE
            // reach the frame and maximise it.
            return DefaultWindowProc(h, msg, mp1, mp2);
        case WM_FRAME_TITLE_SET:
            // mp2 points to the title's text; it is copied into the log at once, so the log does
            // not depend on how long that text lives.
            g_log.push_back(std::string("title ") + reinterpret_cast<const char*>(mp2));
            return 0;
        default:
            return DefaultWindowProc(h, msg, mp1, mp2);
    }
}

// Registers the client class the frames are built on and resets the globals, which outlive a
// single test and would otherwise carry one test's answers and log into the next.
class FrameLayerTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        g_log.clear();
        g_hit = kHitClient;
        g_activate = 1;
        g_pointerSets = 0;
        ASSERT_TRUE(RegisterWindowClass("nx_client", ClientProc, ObjectWordOffset + 4, 4));
    }
    // The fixed place and size are what later checks rely on: 200 by 150 at (20, 30) gives the
    // rectangle {20, 30, 220, 180}. The 7 is the frame's window id.
    pm::Hwnd MakeFrame(uint32_t fcf, uint32_t style = pm::WS_VISIBLE) {
        return CreateStdWindow(kCreateFrame, fcf, "nx_client", "Doc", style, 20, 30, 200, 150, 0,
                               7, nullptr, nullptr);
    }
    pm::Hwnd Client(pm::Hwnd frame) { return pm::WindowFromId(frame, pm::FID_CLIENT); }
    // Desktop point at the middle of a window.
    pm::Point Middle(pm::Hwnd w) {
        pm::Rect r;
        pm::QueryWindowRect(w, &r);
        // QueryWindowRect gives a rectangle that starts at 0, 0 in the lower left corner, so half
        // of right and half of top is the centre.
        pm::Point p{r.right / 2, r.top / 2};
        pm::MapWindowPoints(w, pm::kDesktop, &p, 1);
        return p;
    }
    // Takes a desktop point. Press and release are both queued before Drain, so a tracking loop
    // started by the press still finds its release.
    void Click(pm::Point p) {
        pm::InjectButton(1, true, p);
        pm::InjectButton(1, false, p);
        Drain();
    }
};

TEST_F(FrameLayerTest, CreateStdWindowMakesSubclassedFrames) {
    pm::Hwnd f = MakeFrame(0x3B | pm::FCF_MENU | pm::FCF_VERTSCROLL);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(pm::GetWindowProc(f), StdFrameSubclassProc);
    EXPECT_EQ(pm::GetWindowProc(Client(f)), CommonSubclassProc);
    // CommonSubclassProc sits in front of the client's own procedure, which stays reachable
    // through RealProcOf.
    EXPECT_EQ(RealProcOf(Client(f)), ClientProc);
    EXPECT_EQ(pm::GetWindowProc(pm::WindowFromId(f, pm::FID_TITLEBAR)), TitleBarSubclassProc);
    EXPECT_EQ(pm::GetWindowProc(pm::WindowFromId(f, pm::FID_MENU)), MenuBarSubclassProc);
    EXPECT_EQ(pm::GetWindowProc(pm::WindowFromId(f, pm::FID_VERTSCROLL)), VertScrollSubclassProc);
    EXPECT_FALSE(pm::GetWindowStyle(pm::WindowFromId(f, pm::FID_VERTSCROLL)) & pm::WS_SYNCPAINT);
    EXPECT_EQ(pm::GetWindowId(f), 7);
    TopDownRect r;
    GetWindowRectInParent(f, &r);
    // Right and bottom are position plus size: 20 + 200 and 30 + 150.
    EXPECT_EQ(r, (TopDownRect{20, 30, 220, 180}));
    EXPECT_EQ(pm::QueryActiveWindow(), f);
    EXPECT_EQ(pm::QueryFocus(), Client(f));
    // Both creation globals must be null again once the call has returned; the failed creation at
    // the end of this test checks CreationData once more.
    EXPECT_EQ(CreatingClassEntry, nullptr);
    EXPECT_EQ(CreationData, nullptr);
    // Invisible: not activated. "Let the system place it": a place and a size of its own.
    pm::Hwnd hidden = MakeFrame(0x3B, 0);
    EXPECT_NE(pm::QueryActiveWindow(), hidden);
    pm::Hwnd placed = CreateStdWindow(kCreateFrame, 0x3B, "nx_client", "", pm::WS_VISIBLE,
                                      kSystemPlaced, 0, 10, 10, 0, 0, nullptr, nullptr);
    ASSERT_NE(placed, 0u);
    pm::WindowPos pos;
    pm::QueryWindowPos(placed, &pos);
    // With kSystemPlaced the 10 by 10 passed in is not used, so a size above 100 shows that the
    // system chose it.
    EXPECT_GT(pos.cx, 100);
    EXPECT_GT(pos.cy, 100);
    // Maximised at creation.
    pm::Hwnd big = CreateStdWindow(kCreateFrame | kCreateMaximized, 0x3B, "nx_client", "",
                                   pm::WS_VISIBLE, 0, 0, 50, 50, 0, 0, nullptr, nullptr);
    // The maximised state wins over the 50 by 50 size given in the same call.
    EXPECT_EQ(QueryWindowState(big), 'M');
    // A ctlframe whose class is missing fails and leaves no slot at its dead record.
    EXPECT_EQ(CreateStdWindow(0, 0, "", "", 0, 0, 0, 10, 10, 0, 0, nullptr, "nx_missing"), 0u);
    EXPECT_EQ(CreationData, nullptr);
}

// The real procedure comes from the window's class, whatever the last creation left behind.
TEST_F(FrameLayerTest, RealProcedureIsFoundByClassName) {
    // Static so that the lambda below can set it without a capture and still convert to a plain
    // window procedure.
    static bool plainSawCreate = false;
    // A static keeps its value when the test is repeated in one process, so it is set back here.
    plainSawCreate = false;
    ASSERT_TRUE(RegisterWindowClass("nx_other", [](pm::Hwnd h, uint32_t m, pm::MParam a,
                                                   pm::MParam b) -> pm::MResult {
        if (m == pm::WM_CREATE) plainSawCreate = true;
        return DefaultWindowProc(h, m, a, b);
    }, 0, 4));
    MakeFrame(0x3B);  // leaves nx_client behind, as the last creation's class
    // This goes straight to pm::CreateWindow and not through CreateStdWindow, so nothing announces
    // the class beforehand.
    pm::Hwnd w = pm::CreateWindow(pm::kDesktop, "nx_other", "", 0, 0, 0, 5, 5, 0, pm::HWND_TOP, 0,
                                  nullptr);
    ASSERT_NE(w, 0u);
    // WM_CREATE is sent during creation, so the right procedure has to be in place before
    // CreateWindow returns.
    EXPECT_TRUE(plainSawCreate);
    EXPECT_NE(pm::GetWindowProc(w), ClientProc);
}

// A client may make a press in its own area a title-bar press: the frame is dragged from it.
TEST_F(FrameLayerTest, HitTestTurnsAClientPressIntoATitleBarPress) {
    pm::Hwnd f = MakeFrame(0x3B);
    Drain();
    // Set after Drain, so that the messages left from creating the frame still get the ordinary
    // client answer.
    g_hit = kHitTitleBar;
    pm::WindowPos before;
    pm::QueryWindowPos(f, &before);
    pm::Point p = Middle(Client(f));
    pm::InjectButton(1, true, p);
    // Window-system y grows upwards, so -4 moves the pointer down. The move and the release are
    // queued before Drain, ready for the drag that the press begins.
    pm::InjectMouseMove({p.x + 9, p.y - 4});
    pm::InjectButton(1, false, {p.x + 9, p.y - 4});
    Drain();
    pm::WindowPos after;
    pm::QueryWindowPos(f, &after);
    // The frame follows the pointer by the same 9 and -4, although the press was in the middle of
    // the client.
    EXPECT_EQ(after.x, before.x + 9);
    EXPECT_EQ(after.y, before.y - 4);
    EXPECT_TRUE(g_log.empty()) << "the client itself saw no press";
}

// Presses on a disabled frame's title bar are dropped; moves still reach the hit test.
TEST_F(FrameLayerTest, DisabledFrameDropsPressesButRoutesMoves) {
    pm::Hwnd f = MakeFrame(0x3B);
    Drain();
    pm::EnableWindow(f, false);
    pm::WindowPos before;
    pm::QueryWindowPos(f, &before);
    // Sent straight to the title bar, so the press gets there even though its frame is disabled
    // and the drop must happen in the title bar's handling.
    pm::SendMsg(pm::WindowFromId(f, pm::FID_TITLEBAR), pm::WM_BUTTON1DOWN, 0, 0);
    pm::InjectMouseMove(Middle(Client(f)));
    Drain();
    pm::WindowPos after;
    pm::QueryWindowPos(f, &after);
    EXPECT_EQ(after.x, before.x);
    // The move over the client led to a pointer request, so hit testing still runs for a disabled
    // frame.
    EXPECT_GT(g_pointerSets, 0);
}

// Presses answered 3 reach the client without activating it; 4 drops them.
TEST_F(FrameLayerTest, ActivationAnswersDecideDelivery) {
    pm::Hwnd a = MakeFrame(0x3B);
    pm::Hwnd b = MakeFrame(0x3B);
    pm::SetWindowPos(b, 0, 150, 0, 0, 0, pm::SWP_MOVE);
    Drain();
    ASSERT_EQ(pm::QueryActiveWindow(), b);
    g_activate = 3;
    // The press is sent directly to the client of the inactive frame, so the result depends on the
    // activation answer and not on which window lies under the pointer.
    pm::SendMsg(Client(a), pm::WM_BUTTON1DOWN, pm::MakeParam(5, 5), 0);
    EXPECT_EQ(pm::QueryActiveWindow(), b);
    EXPECT_EQ(g_log, (std::vector<std::string>{"press"}));
    g_activate = 4;
    pm::SendMsg(Client(a), pm::WM_BUTTON1DOWN, pm::MakeParam(5, 5), 0);
    // Still the one press from answer 3; answer 4 added nothing.
    EXPECT_EQ(g_log.size(), 1u);
    g_activate = 1;
    pm::SendMsg(Client(a), pm::WM_BUTTON1DOWN, pm::MakeParam(5, 5), 0);
    // With answer 1 the same press activates a, which shows that the two earlier answers were what
    // held activation back.
    EXPECT_EQ(pm::QueryActiveWindow(), a);
}

// A press on the menu bar lets the next WM_INITMENU through; a move over it does not.
TEST_F(FrameLayerTest, MenuBarPressClearsMenuInitDone) {
    pm::Hwnd f = MakeFrame(0x3B | pm::FCF_MENU);
    pm::Hwnd bar = pm::WindowFromId(f, pm::FID_MENU);
    pm::Hwnd file = CreatePopupMenuWindow(0, 0);
    AddMenuItem(file, -1, 11, "&Open", 0);
    InsertSubmenuItem(bar, -1, 10, "&File", 0, file);
    Drain();
    // Building the menu may have logged something, so the log is emptied before the checks that
    // expect it to be empty.
    g_log.clear();
    pm::SendMsg(Client(f), pm::WM_INITMENU, 0, 0);
    EXPECT_TRUE(g_log.empty()) << "no user action yet";
    pm::SendMsg(bar, pm::WM_MOUSEMOVE, pm::MakeParam(5, 5), 0);
    pm::SendMsg(Client(f), pm::WM_INITMENU, 0, 0);
    EXPECT_TRUE(g_log.empty());
    pm::Rect item;
    pm::SendMsg(bar, pm::MM_QUERYITEMRECT, 10, pm::MParam(&item));
    // A point three units inside the item's lower left corner. The rectangle is in the bar's
    // coordinates and injected input takes desktop points, hence the mapping that follows.
    pm::Point p{item.left + 3, item.bottom + 3};
    pm::MapWindowPoints(bar, pm::kDesktop, &p, 1);
    Click(p);
    ASSERT_FALSE(g_log.empty());
    // The first entry after the click must be the menu message, with the bar's id in the low word
    // of mp1.
    EXPECT_EQ(g_log.front(), "initmenu " + std::to_string(pm::FID_MENU));
    EXPECT_TRUE(pm::IsWindowVisible(file));
    // The click left the pull-down open; menu mode is ended here so that it does not stay open
    // past the test.
    pm::SendMsg(bar, pm::MM_ENDMENUMODE, 1, 0);
}

// Alt with a mnemonic, through the default processing, opens the right pull-down; Alt alone
// starts menu mode on the bar.
TEST_F(FrameLayerTest, AltMnemonicOpensTheRightPullDown) {
    pm::Hwnd f = MakeFrame(0x3B | pm::FCF_MENU);
    pm::Hwnd bar = pm::WindowFromId(f, pm::FID_MENU);
    pm::Hwnd file = CreatePopupMenuWindow(0, 0);
    pm::Hwnd edit = CreatePopupMenuWindow(0, 0);
    AddMenuItem(file, -1, 11, "&Open", 0);
    AddMenuItem(edit, -1, 21, "&Undo", 0);
    // Items 10 and 20 open the pull-downs, while 11 and 21 are the commands inside them; a choice
    // therefore shows up in the log as 11 or 21.
    InsertSubmenuItem(bar, -1, 10, "&File", 0, file);
    InsertSubmenuItem(bar, -1, 20, "&Edit", 0, edit);
    Drain();
    pm::KeyEvent alt;
    alt.virtualKey = pm::VK_ALT;
    pm::InjectKey(alt);
    pm::KeyEvent e;
    // No virtual key is set, just the character. With Alt down, the lower-case letter matches the
    // mnemonic of "&Edit".
    e.character = 'e';
    pm::InjectKey(e);
    Drain();
    EXPECT_TRUE(pm::IsWindowVisible(edit));
    EXPECT_FALSE(pm::IsWindowVisible(file));
    e.character = 'u';
    // Alt is released before the "u" arrives, so the open pull-down must survive the release and
    // take the letter without Alt.
    alt.release = true;
    pm::InjectKey(alt);
    pm::InjectKey(e);
    Drain();
    // Choosing an item ends menu mode by itself, and the command then arrives with Undo's id, 21.
    EXPECT_FALSE(pm::InMenuMode(bar));
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "command 21");
}

// A disabled top-level frame asked to come to the front is neither raised nor activated.
TEST_F(FrameLayerTest, DisabledTopLevelFrameIsNeitherRaisedNorActivated) {
    pm::Hwnd a = MakeFrame(0x3B);
    pm::Hwnd b = MakeFrame(0x3B);
    Drain();
    // The frame created last is on top, so a has something to be raised above.
    ASSERT_EQ(pm::QueryWindow(pm::kDesktop, pm::Relation::kTop), b);
    pm::EnableWindow(a, false);
    pm::SetWindowPos(a, pm::HWND_TOP, 0, 0, 0, 0, pm::SWP_ZORDER | pm::SWP_ACTIVATE);
    EXPECT_EQ(pm::QueryWindow(pm::kDesktop, pm::Relation::kTop), b);
    EXPECT_EQ(pm::QueryActiveWindow(), b);
    // The same call is repeated with a enabled. It succeeds now, so the disabled state alone
    // caused the refusal.
    pm::EnableWindow(a, true);
    pm::SetWindowPos(a, pm::HWND_TOP, 0, 0, 0, 0, pm::SWP_ZORDER | pm::SWP_ACTIVATE);
    EXPECT_EQ(pm::QueryWindow(pm::kDesktop, pm::Relation::kTop), a);
    EXPECT_EQ(pm::QueryActiveWindow(), a);
}

// Title changes and system commands reach the client.
TEST_F(FrameLayerTest, TitleAndSystemCommandsReachTheClient) {
    pm::Hwnd f = MakeFrame(0x3B);
    pm::SetWindowText(f, "New");
    pm::SendMsg(f, pm::WM_SYSCOMMAND, pm::SC_MAXIMIZE, 0);
    // The comparison is exact: the title "Doc" given at creation must not appear as a title
    // change.
    EXPECT_EQ(g_log, (std::vector<std::string>{"title New",
                                               "syscommand " + std::to_string(pm::SC_MAXIMIZE)}));
    EXPECT_EQ(QueryWindowState(f), 'M') << "the client's default hands it to the frame";
}

// The control frame: a sunken border with both bars paints no white outer rectangle and fills
// the corner; clearing the vertical-bar bit and asking for a new layout removes that bar.
TEST_F(FrameLayerTest, ControlFrameBordersAndScrollBars) {
    pm::Hwnd cf = CreateStdWindow(0, 0, "", "", pm::WS_VISIBLE | 0x4 | 0x1000 | 0x2000, 10, 10,
                                  120, 90, 0, 0, nullptr, "nx_client");
    ASSERT_NE(cf, 0u);
    pm::Hwnd vbar = pm::WindowFromId(cf, pm::FID_VERTSCROLL);
    ASSERT_NE(vbar, 0u);
    EXPECT_EQ(pm::GetWindowProc(vbar), VertScrollSubclassProc);
    Drain();
    EXPECT_NE(PixelAt(cf, 0, 0), 0xFFFFFFu) << "no white outer rectangle with both bars";
    // The frame is 120 by 90 and pixels count from 0, so (119, 89) is its lower right pixel, where
    // the two bars leave a gap.
    EXPECT_EQ(PixelAt(cf, 119, 89), GetSysColorRef(-34)) << "the corner between the bars";
    pm::Hwnd bars = CreateStdWindow(0, 0, "", "", pm::WS_VISIBLE | 0x1000 | 0x2000, 10, 10, 120,
                                    90, 0, 0, nullptr, "nx_client");
    vbar = pm::WindowFromId(bars, pm::FID_VERTSCROLL);
    TopDownRect client, v, h;
    // The client's width is recorded while both bars exist, to be compared with the width after
    // the new layout.
    GetCtlFrameLayout(bars, &client, &v, &h);
    int32_t before = client.right - client.left;
    // The second argument holds the new bits and the third the mask: 0 under 0x2000 clears the
    // vertical-bar bit and leaves the rest of the style alone.
    pm::SetWindowBits(bars, 0, 0x2000);
    pm::SendMsg(bars, WM_CTLFRAME_LAYOUT, 0, 0);
    EXPECT_FALSE(pm::IsWindow(vbar));
    TopDownRect now;
    GetWindowRectInParent(pm::WindowFromId(bars, pm::FID_CLIENT), &now);
    // The client grows by the width that the removed bar occupied, QuerySystemMetric(20).
    EXPECT_EQ(now.right - now.left, before + QuerySystemMetric(20));
}

// The edge cases of the wrappers.
TEST_F(FrameLayerTest, WrapperEdgeCases) {
    pm::Hwnd f = MakeFrame(0x3B);
    SetWindowState(f, 'M');
    // The frame is maximised first on purpose: the state query must report the minimised state,
    // and the later restore must still remember the maximised one.
    SetWindowState(f, 'I');
    EXPECT_EQ(QueryWindowState(f), 'I') << "minimised even when it was maximised before";
    TopDownRect r;
    GetWindowRectInParent(f, &r);
    EXPECT_LT(r.bottom - r.top, 0) << "a minimised rectangle is upside down";
    ShowWindowByCode(f, 9);
    EXPECT_EQ(QueryWindowState(f), 'M') << "9 restores like 1 (back to maximised)";
    // The second restore starts from the maximised state, so it ends at the normal one.
    ShowWindowByCode(f, 1);
    EXPECT_EQ(QueryWindowState(f), 'N');
    TopDownRect normal;
    GetWindowRectInParent(f, &normal);
    // The place and size given at creation have survived maximising, minimising and both restores.
    EXPECT_EQ(normal, (TopDownRect{20, 30, 220, 180}));
    ShowWindowByCode(f, 6);
    // Code 6 on a normal frame leaves it in the normal state.
    EXPECT_EQ(QueryWindowState(f), 'N');
    // Eight characters go in and seven come out: a single "&" becomes "~", the pair "&&" becomes
    // one literal "&", and the "&" at the very end becomes "~" as well.
    EXPECT_STREQ(ConvertMnemonics("&A&&b c&", 8), "~A&b c~");
    // The system value covers the minimise and maximise buttons together, so one button is half of
    // it.
    EXPECT_EQ(QuerySystemMetric(30), pm::QuerySysValue(pm::SV_CXMINMAXBUTTON) / 2);
    // A number without a metric gives 0, and so does a negative one.
    EXPECT_EQ(QuerySystemMetric(60), 0);
    EXPECT_EQ(QuerySystemMetric(-1), 0);
    pm::KeyEvent shift;
    shift.virtualKey = pm::VK_SHIFT;
    shift.scanCode = 54;  // the right Shift key
    pm::InjectKey(shift);
    // The top bit alone means that the key is down; after the release the whole value is 0.
    EXPECT_EQ(GetKeyStateCompat(9), 0x80000000u);
    shift.release = true;
    pm::InjectKey(shift);
    EXPECT_EQ(GetKeyStateCompat(9), 0u);
    SetRestoreRect(f, 5, 6, 70, 80);
    GetRestoreRect(f, &r);
    // SetRestoreRect takes a place and a size, GetRestoreRect gives edges: 5 + 70 = 75 and 6 + 80
    // = 86.
    EXPECT_EQ(r, (TopDownRect{5, 6, 75, 86}));
    TopDownPoint p{10, 10};
    MapPointsTopDown(Client(f), pm::kDesktop, &p, 1);
    TopDownRect client;
    GetWindowScreenRect(Client(f), &client);
    // Both coordinates count from the top left here, so the offset of 10 is added to left and top
    // without any flipping of y.
    EXPECT_EQ(p.x, client.left + 10);
    EXPECT_EQ(p.y, client.top + 10);
}

TEST_F(FrameLayerTest, ScrollBarWrappersAddressTheFramesBars) {
    pm::Hwnd f = MakeFrame(0x3B | pm::FCF_VERTSCROLL);
    SetScrollBarBounds(f, 1, 50, 'V');
    SetScrollBarPos(f, 20, 'V');
    int32_t first, last;
    GetScrollBarRange(f, &first, &last, 'V');
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 50);
    EXPECT_EQ(GetScrollBarPos(f, 'V'), 20);
    GetScrollBarRange(f, &first, &last, 'H');  // missing: both 0
    // The variables still held 1 and 50, so a sum of 0 shows that a missing bar overwrites them
    // and does not leave old values behind.
    EXPECT_EQ(first + last, 0);
    ScrollInfoRecord info;
    info.flags = 1 | 4 | 0x80;
    // The range is upside down and the position lies outside it. The maximum is raised from 3 to
    // the minimum 9, and the position 100 is then limited to the single value left, 9.
    info.minimum = 9;
    info.maximum = 3;
    info.position = 100;
    ApplyScrollInfo(f, info, 'V');
    GetScrollBarRange(f, &first, &last, 'V');
    EXPECT_EQ(first, 9);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(GetScrollBarPos(f, 'V'), 9);
}

// A popup with its right edge at x, answered through the idle hook as the tracking loop waits.
TEST_F(FrameLayerTest, TrackPopupMenuAlignsAndRunsUntilChosen) {
    pm::Hwnd f = MakeFrame(0x3B);
    pm::Hwnd popup = CreatePopupMenuWindow(2, 0);
    AddMenuItem(popup, -1, 31, "&Copy", 0);
    AddMenuItem(popup, -1, 0, "-", 0);
    AddMenuItem(popup, -1, 32, "&Paste", 4);
    AddMenuItem(popup, -1, 33, "&Select all", 1);
    Drain();
    bool checked = false;
    // TrackPopupMenu does not return until the menu is finished, so the position can be checked
    // and the key injected just from inside its waiting loop.
    pm::SetIdleHook([&] {
        // Later calls report that there is nothing to do, so the key is injected once.
        if (checked) return false;
        checked = true;
        TopDownRect r;
        GetWindowScreenRect(popup, &r);
        // Alignment 8 makes x the popup's right edge, while y stays its top.
        EXPECT_EQ(r.right, 300);
        EXPECT_EQ(r.top, 40);
        pm::KeyEvent k;
        // The mnemonic of "&Select all", whose command is 33.
        k.character = 's';
        pm::InjectKey(k);
        return true;
    });
    EXPECT_TRUE(TrackPopupMenu(popup, 8, 300, 40, Client(f)));
    // The hook refers to this test's local variables, so it must be removed before they go out of
    // scope.
    pm::SetIdleHook(nullptr);
    Drain();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "command 33");
}

// An ownerless box leaves every window enabled and the focus where it was.
TEST_F(FrameLayerTest, OwnerlessMessageBoxRestoresEveryWindow) {
    pm::Hwnd a = MakeFrame(0x3B);
    pm::Hwnd b = MakeFrame(0x3B);
    // b was created last and would be the active frame; with the focus on a's client, the box has
    // to remember the focus and cannot simply return to the top window.
    pm::SetFocus(Client(a));
    bool allDisabled = false;
    pm::SetIdleHook([&] {
        // Read while the box is waiting, the one moment at which both frames should be disabled.
        allDisabled = !pm::IsWindowEnabled(a) && !pm::IsWindowEnabled(b);
        pm::KeyEvent k;
        k.virtualKey = pm::VK_ENTER;
        pm::InjectKey(k);
        pm::SetIdleHook(nullptr);
        return true;
    });
    // Style 4 shows Yes and No, and 0x100 makes the second button the default, so Enter answers
    // No.
    EXPECT_EQ(ShowMessageBox(0, "Done.", "Norvex", 4 | 0x100), pm::MBID_NO);
    EXPECT_TRUE(allDisabled);
    EXPECT_TRUE(pm::IsWindowEnabled(a));
    EXPECT_TRUE(pm::IsWindowEnabled(b));
    EXPECT_EQ(pm::QueryFocus(), Client(a));
}

// Copying text puts two formats on the clipboard; another program's paste sees only the text.
TEST_F(FrameLayerTest, ClipboardRoundTrip) {
    void* block;
    uint32_t second;
    ASSERT_EQ(AllocClipboardMemory(&block, &second, 5), 0);
    std::memcpy(block, "hello", 5);
    // The description goes into the second, private format, which QueryClipboardFormat reads back
    // below.
    ASSERT_EQ(WriteClipboardData(block, second, 5, 0, kClipKindText, "pid=7 line"), 0);
    EXPECT_EQ(IsClipboardEmpty(), 0);
    const void* data;
    int64_t length;
    ASSERT_EQ(ReadClipboardData(&data, &second, &length, 0, kClipKindText, false), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size_t(length)), "hello");
    // A successful read is followed by EndClipboardRead with the same pointer and second value;
    // the failed read further down has nothing to end.
    EndClipboardRead(data, second);
    LstrWork description;
    EXPECT_EQ(QueryClipboardFormat(0, 1, &description), 1);
    EXPECT_EQ(description.view(), "pid=7 line");
    // Opening fails while the clipboard is already open, so this shows that the wrappers closed it
    // again.
    ASSERT_TRUE(pm::OpenClipboard(0)) << "the clipboard was left open";
    pm::CloseClipboard();
    // Another program's paste: only CF_TEXT, its text with the NUL the writer added.
    ASSERT_TRUE(pm::OpenClipboard(0));
    const uint8_t* raw;
    size_t size;
    ASSERT_TRUE(pm::QueryClipboardData(pm::CF_TEXT, &raw, &size));
    // Five characters and the NUL. The wrapper's own read reported 5, so it leaves the terminator
    // out of the length.
    EXPECT_EQ(size, 6u);
    pm::CloseClipboard();
    // Copied controls alone make the clipboard non-empty, also for a fresh process state.
    ASSERT_EQ(AllocClipboardMemory(&block, &second, 3), 0);
    std::memcpy(block, "\x01\x02\x03", 3);
    ASSERT_EQ(WriteClipboardData(block, second, 3, 0, kClipKindControls, nullptr), 0);
    // Forgetting the private formats stands for a process that has not used the clipboard yet; the
    // checks below must find the controls all the same.
    PrivateClipboardFormats = {};
    EXPECT_EQ(IsClipboardEmpty(), 0);
    ASSERT_EQ(ReadClipboardData(&data, &second, &length, 0, kClipKindControls, false), 0);
    EXPECT_EQ(length, 3);
    EndClipboardRead(data, second);
    // Writing the controls replaced the earlier text, so asking for text is now an error.
    EXPECT_EQ(ReadClipboardData(&data, &second, &length, 0, kClipKindText, false),
              kErrUnableToGetClipboardData);
    ASSERT_TRUE(pm::OpenClipboard(0)) << "the clipboard was left open";
    pm::CloseClipboard();
}

// Text another program put there without a NUL, and without the private description.
TEST_F(FrameLayerTest, ForeignTextIsReadToItsEndAndNoFurther) {
    ASSERT_TRUE(pm::OpenClipboard(0));
    pm::EmptyClipboard();
    std::vector<char> exact = {'a', 'b', 'c'};  // the heap block ends right here
    pm::SetClipboardData(pm::CF_TEXT, exact.data(), exact.size());
    pm::CloseClipboard();
    const void* data;
    uint32_t second;
    int64_t length;
    ASSERT_EQ(ReadClipboardData(&data, &second, &length, 0, kClipKindText, false), 0);
    // The length has to come from the size of the data, since there is no NUL at which a search
    // could stop.
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size_t(length)), "abc");
    EndClipboardRead(data, second);
    LstrWork description;
    // Filled beforehand, so that the last check shows the query empties the description when there
    // is none to return.
    description.assign("stale");
    EXPECT_EQ(QueryClipboardFormat(0, 1, &description), 0);
    EXPECT_EQ(description.len, 0);
}

}  // namespace

namespace {

// Outside the test because the hook is a lambda without captures and has no other place to leave
// the item's id.
uint16_t g_helpItem = 0;

// Menu texts with "&" mnemonics, item changes, and F1 on a popup's highlighted item.
TEST_F(FrameLayerTest, MenuWrappersAndTheHelpHook) {
    pm::Hwnd popup = CreatePopupMenuWindow(0, 0);
    ASSERT_TRUE(AddMenuItem(popup, -1, 1, "&Find", 0));
    ASSERT_TRUE(AddMenuItem(popup, -1, 2, "-", 0));
    // Position 0 puts the item in front, whereas -1 appends. The order is now 3, 1, 2.
    ASSERT_TRUE(AddMenuItem(popup, 0, 3, "Fi&rst && last", 1));
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    char text[32];
    // Looked up by position, as the last argument is true. "Fi~rst & last" has 13 characters: the
    // mnemonic mark counts, and "&&" has become one.
    EXPECT_EQ(GetMenuItemText(popup, 0, text, sizeof text, true), 13);
    EXPECT_STREQ(text, "Fi~rst & last");
    EXPECT_EQ(pm::SendMsg(popup, pm::MM_QUERYITEMATTR, 3, pm::MIA_CHECKED), pm::MIA_CHECKED);
    ASSERT_TRUE(SetMenuItem(popup, 0, 3, 0, "&Next", 4));
    GetMenuItemText(popup, 3, text, sizeof text, false);
    EXPECT_STREQ(text, "~Next");
    // Both bits are asked for and one comes back: the new flags replace the old ones, so the check
    // mark from the insertion is gone.
    EXPECT_EQ(pm::SendMsg(popup, pm::MM_QUERYITEMATTR, 3, pm::MIA_DISABLED | pm::MIA_CHECKED),
              pm::MIA_DISABLED);
    EXPECT_TRUE(RemoveMenuItem(popup, 2, true));  // the separator, by position
    // No item has the id 99, so nothing is removed and the count drops from 3 to 2 through the
    // separator alone.
    EXPECT_FALSE(RemoveMenuItem(popup, 99, false));
    EXPECT_EQ(GetMenuItemCount(popup), 2);
    SetPopupMenuHelpHook([](uint16_t id) { g_helpItem = id; });
    g_helpItem = 0;
    // PU_SELECTITEM opens the popup with item 1 highlighted, so F1 has an item to report without
    // any earlier key.
    pm::PopupMenu(pm::kDesktop, pm::kDesktop, popup, 10, 10, 1, pm::PU_SELECTITEM);
    pm::KeyEvent f1;
    f1.virtualKey = pm::VK_F1;
    pm::InjectKey(f1);
    Drain();
    EXPECT_EQ(g_helpItem, 1);
    // The hook is set for the whole process, so it is taken out again before other tests run.
    SetPopupMenuHelpHook(nullptr);
    // F1 did not close the popup's menu mode for certain, so it is ended explicitly before the
    // visibility check.
    pm::SendMsg(popup, pm::MM_ENDMENUMODE, 1, 0);
    EXPECT_FALSE(pm::IsWindowVisible(popup));
}

}  // namespace
