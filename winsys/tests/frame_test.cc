// Frames, menus, scroll bars, tracking and message boxes, driven by injected input.
#include "winsys/controls/frame.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "winsys/controls/button.h"
#include "winsys/controls/menu.h"
#include "winsys/controls/message_box.h"
#include "winsys/core/font.h"
#include "winsys/testing/png_io.h"
#include "winsys/testing/input_testing.h"
#include "winsys/testing/menu_testing.h"
#include "winsys/testing/message_loop_testing.h"
#include "winsys_fixture.h"

namespace {

using namespace winsys;

constexpr uint16_t kFile = 100, kEdit = 200, kUndo = 201, kCut = 202, kWrap = 203, kOptions = 204,
                   kTabs = 205, kColors = 206, kView = 300, kHelp = 400, kOpen = 101;

std::vector<std::string> g_log;

// A pressed key with a character, as "key <character> <who>"; 0 for any other message.
MResult LogTyped(const char* who, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg != WM_CHAR || (LowWord(mp1) & KC_KEYUP) || !LowWord(mp2)) return 0;
    g_log.push_back(std::string("key ") + char(LowWord(mp2)) + " " + who);
    return 1;
}

// The window a command opens; it takes the keys.
MResult OpenedProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (LogTyped("opened", msg, mp1, mp2)) return 1;
    return DefWindowProc(hwnd, msg, mp1, mp2);
}
constexpr uint32_t kProgramMessage = WM_USER + 1;

MResult ClientProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (LogTyped("client", msg, mp1, mp2)) return 1;
    switch (msg) {
        case kProgramMessage:
            g_log.push_back("posted");
            return 0;
        case WM_PAINT: {
            Hps hps = BeginPaint(hwnd, 0, nullptr);
            SetRgbMode(hps, true);
            Rect r;
            QueryWindowRect(hwnd, &r);
            FillRect(hps, r, 0xFFFFFF);
            const char* lines[] = {"int main(void) {", "    return 0;", "}"};
            int32_t top = r.top - 2;
            for (const char* l : lines) {
                Rect t{4, top - 16, r.right, top};
                DrawText(hps, l, &t, 0x000000, 0xFFFFFF, DT_LEFT | DT_VCENTER);
                top -= 16;
            }
            EndPaint(hps);
            return 0;
        }
        case WM_COMMAND:
            g_log.push_back("command " + std::to_string(LowWord(mp1)) + " src " +
                            std::to_string(LowWord(mp2)) + " ptr " + std::to_string(HighWord(mp2)));
            if (LowWord(mp1) == kOpen) {  // Open... opens a window of its own with the keys
                Hwnd opened = CreateWindow(kDesktop, "opened", "", WS_VISIBLE, 200, 20, 60, 40,
                                           0, HWND_TOP, 0, nullptr);
                SetFocus(opened);
            }
            return 0;
        case WM_INITMENU:
            g_log.push_back("initmenu " + std::to_string(LowWord(mp1)));
            return 0;
        case WM_SYSCOMMAND:
            g_log.push_back("syscommand " + std::to_string(LowWord(mp1)));
            return 0;
        case WM_MENUSELECT:
            if (HighWord(mp1)) g_log.push_back("chosen " + std::to_string(LowWord(mp1)));
            return 1;
        case WM_VSCROLL:
            g_log.push_back("vscroll " + std::to_string(HighWord(mp2)) + " " +
                            std::to_string(LowShort(mp2)));
            return 0;
        case WM_CLOSE:
            g_log.push_back("close");
            return 0;
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class FrameTest : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        g_log.clear();
        ASSERT_TRUE(RegisterClass("client", ClientProc, 0, 0));
        ASSERT_TRUE(RegisterClass("opened", OpenedProc, 0, 0));
        frame = CreateStdFrame(kDesktop, 0,
                               FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER | FCF_MENU |
                                   FCF_VERTSCROLL,
                               "client", "Norvex - demo.c", 0, 0, &client);
        ASSERT_NE(frame, 0u);
        BuildMenu();
        Hwnd bar = WindowFromId(frame, FID_VERTSCROLL);
        SendMsg(bar, SBM_SETSCROLLBAR, 30, MakeParam(0, 100));
        SendMsg(bar, SBM_SETTHUMBSIZE, MakeParam(20, 120), 0);
        SetWindowPos(frame, HWND_TOP, 10, 10, 300, 220,
                     SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
        Drain();
        g_log.clear();
    }

    Hwnd Sub(Hwnd owner, std::initializer_list<std::tuple<const char*, uint16_t, uint16_t, Hwnd>> items) {
        Hwnd m = CreateMenuWindow(owner, 0, 0);
        for (auto [text, id, attr, sub] : items) {
            MenuItem it;
            it.id = id;
            it.attribute = attr;
            it.style = text ? MIS_TEXT : MIS_SEPARATOR;
            if (sub) {
                it.style |= MIS_SUBMENU;
                it.submenu = sub;
            }
            InsertMenuItem(m, it, text ? text : "");
        }
        return m;
    }

    void BuildMenu() {
        menu = WindowFromId(frame, FID_MENU);
        Hwnd options = Sub(frame, {{"~Tabs...", kTabs, 0, 0}, {"~Colors...", kColors, 0, 0}});
        Hwnd edit = Sub(frame, {{"~Undo\tCtrl+Z", kUndo, 0, 0},
                                {"Cu~t\tShift+Del", kCut, MIA_DISABLED, 0},
                                {nullptr, 0, 0, 0},
                                {"~Word wrap", kWrap, MIA_CHECKED, 0},
                                {"~Options", kOptions, 0, options}});
        Hwnd file = Sub(frame, {{"~Open...", kOpen, 0, 0}});
        struct Top {
            const char* text;
            uint16_t id;
            Hwnd sub;
        };
        for (Top t : {Top{"~File", kFile, file}, Top{"~Edit", kEdit, edit}, Top{"~View", kView, 0},
                      Top{"~Help", kHelp, 0}}) {
            MenuItem it;
            it.id = t.id;
            it.style = MIS_TEXT | (t.sub ? MIS_SUBMENU : 0);
            it.submenu = t.sub;
            InsertMenuItem(menu, it, t.text);
        }
    }

    Hwnd Submenu(uint16_t id) {
        MenuItem it;
        SendMsg(menu, MM_QUERYITEM, MakeParam(id, 1), MParam(&it));
        return it.submenu;
    }

    // The desktop point at the middle of item `id` of `m`.
    Point ItemCentre(Hwnd m, uint16_t id) {
        Rect r;
        EXPECT_TRUE(SendMsg(m, MM_QUERYITEMRECT, MakeParam(id, 0), MParam(&r)));
        Point p{(r.left + r.right) / 2, (r.bottom + r.top) / 2};
        MapWindowPoints(m, kDesktop, &p, 1);
        return p;
    }

    void Key(uint16_t vk, uint16_t ch = 0) {
        KeyEvent e;
        e.virtualKey = vk;
        e.character = ch;
        InjectKey(e);
        e.release = true;
        InjectKey(e);
        Drain();
    }

    void Click(Point p) {
        InjectButton(1, true, p);
        InjectButton(1, false, p);
        Drain();
    }

    void CheckGolden(const std::string& name) {
        Surface got = CaptureDesktop();
        const std::string golden = "tests/golden/" + name;
        if (std::getenv("NX_UPDATE_GOLDEN")) {
            ASSERT_TRUE(WritePng(golden, got));
            return;
        }
        Surface want;
        ASSERT_TRUE(ReadPng(golden, &want)) << "missing " << golden;
        EXPECT_TRUE(got == want) << name << " differs; look with NX_UPDATE_GOLDEN=1";
    }

    Hwnd frame = 0, client = 0, menu = 0;
};

// One scene: a frame with its parts, a menu bar and a scroll bar; then the Edit pull-down open
// (with a disabled item, a separator, a check mark and a cascade) and its cascade.
TEST_F(FrameTest, GoldenFrameWithMenuBarPullDownAndScrollBar) {
    CheckGolden("frame_menu_scroll.png");
    Click(ItemCentre(menu, kEdit));
    ASSERT_TRUE(IsWindowVisible(Submenu(kEdit)));
    Key(VK_DOWN);  // the first item lights up
    CheckGolden("frame_pulldown.png");
    Key(VK_UP);     // wraps to the cascade item
    Key(VK_RIGHT);  // and opens it
    ASSERT_TRUE(IsWindowVisible(Submenu(kOptions)));
    CheckGolden("frame_cascade.png");
    Key(VK_ESC);
    EXPECT_FALSE(IsWindowVisible(Submenu(kOptions)));
    EXPECT_TRUE(IsWindowVisible(Submenu(kEdit)));
    Key(VK_ESC);  // the pull-down was opened with the pointer: the menu mode ends with it
    EXPECT_FALSE(IsWindowVisible(Submenu(kEdit)));
    EXPECT_FALSE(InMenuMode(menu));
    Drain();
    EXPECT_TRUE(CaptureDesktop() == [] {
        Surface s;
        ReadPng("tests/golden/frame_menu_scroll.png", &s);
        return s;
    }()) << "closing the menus repaints what they covered";
}

// Keyboard menu mode: F10 style start, arrows, a disabled item that cannot be chosen, Enter.
TEST_F(FrameTest, KeyboardMenuModeChoosesWithArrowsAndEnter) {
    SendMsg(menu, MM_STARTMENUMODE, 0, 0);
    EXPECT_TRUE(InMenuMode(menu));
    Key(VK_RIGHT);  // File -> Edit
    Key(VK_DOWN);   // opens Edit with Undo lit
    EXPECT_EQ(SendMsg(Submenu(kEdit), MM_QUERYSELITEMID, 0, 0), kUndo);
    Key(VK_DOWN);  // Cut (disabled, but it can be lit)
    // Lit, it keeps its grey text on the highlight: nothing of it looks like an item to choose.
    const Surface shown = CaptureWindow(Submenu(kEdit));
    WritePng(::testing::TempDir() + "frame_pulldown_disabled_lit.png", shown);
    Rect cut;  // window coordinates, counted from the bottom
    ASSERT_TRUE(SendMsg(Submenu(kEdit), MM_QUERYITEMRECT, MakeParam(kCut, 0), MParam(&cut)));
    std::set<uint32_t> colors;
    for (int y = cut.bottom; y < cut.top; ++y)
        for (int x = cut.left; x < cut.right; ++x)
            colors.insert(shown.Row(shown.Height() - 1 - y)[x] & 0xFFFFFF);
    EXPECT_TRUE(colors.count(uint32_t(QuerySysColor(SYSCLR_MENUHILITEBGND))));
    EXPECT_TRUE(colors.count(uint32_t(QuerySysColor(SYSCLR_MENUDISABLEDTEXT))));
    EXPECT_FALSE(colors.count(uint32_t(QuerySysColor(SYSCLR_MENUHILITE))));
    Key(VK_ENTER);
    EXPECT_TRUE(InMenuMode(menu)) << "a disabled item is never chosen";
    Key(VK_DOWN);  // the separator is passed over
    EXPECT_EQ(SendMsg(Submenu(kEdit), MM_QUERYSELITEMID, 0, 0), kWrap);
    Key(VK_ENTER);
    EXPECT_FALSE(InMenuMode(menu));
    EXPECT_FALSE(IsWindowVisible(Submenu(kEdit)));
    EXPECT_EQ(g_log, (std::vector<std::string>{"initmenu " + std::to_string(FID_MENU),
                                               "initmenu " + std::to_string(kEdit),
                                               "chosen " + std::to_string(kWrap),
                                               "command " + std::to_string(kWrap) + " src 2 ptr 0"}));
}

// F10 (or Alt alone) in a menu bar with a button in front of its titles (the system menu of a
// maximised document) lights the first title, where the user sees the light; Left reaches the
// button, whose pull-down opens with Down.
TEST_F(FrameTest, KeyboardMenuModeStartsAtTheFirstTitlePastAButton) {
    constexpr uint16_t kButton = SC_SYSMENU | 0x4000;
    const Hwnd popup = CreateMenuWindow(frame, 0, 0);
    MenuItem restore;
    restore.id = SC_RESTORE | 0x4000;
    restore.position = MIT_END;
    InsertMenuItem(popup, restore, "~Restore");
    MenuItem button;
    button.id = kButton;
    button.style = MIS_BITMAP | MIS_SYSCOMMAND | MIS_SUBMENU;
    button.position = 0;
    button.submenu = popup;
    ASSERT_NE(InsertMenuItem(menu, button, ""), MIT_ERROR);

    SendMsg(menu, MM_STARTMENUMODE, 0, 0);
    ASSERT_TRUE(InMenuMode(menu));
    EXPECT_EQ(SendMsg(menu, MM_QUERYSELITEMID, 0, 0), kFile);
    Key(VK_LEFT);
    EXPECT_EQ(SendMsg(menu, MM_QUERYSELITEMID, 0, 0), kButton);
    Key(VK_DOWN);
    EXPECT_TRUE(IsWindowVisible(popup));
    Key(VK_ESC);
    Key(VK_ESC);
    EXPECT_FALSE(InMenuMode(menu));
}

// A mnemonic sent to the menu bar opens the right pull-down; a mnemonic inside chooses.
TEST_F(FrameTest, MnemonicsOpenAndChoose) {
    KeyEvent e;
    e.character = 'e';
    SendMsg(menu, WM_CHAR, KC_CHAR, MakeParam('e', 0));
    EXPECT_TRUE(IsWindowVisible(Submenu(kEdit)));
    EXPECT_FALSE(IsWindowVisible(Submenu(kFile)));
    Key(0, 'o');  // Options: a cascade opens
    EXPECT_TRUE(IsWindowVisible(Submenu(kOptions)));
    Key(0, 'C');
    EXPECT_FALSE(InMenuMode(menu));
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "command " + std::to_string(kColors) + " src 2 ptr 0");
}

// Keys typed at once after a menu choice reach what the chosen command opens, in order: the
// command runs before the input queued behind the choice is taken, and after what programs
// posted before it. Chosen by its letter, then with the pointer.
TEST_F(FrameTest, KeysTypedRightAfterAMenuChoiceReachWhatTheCommandOpens) {
    const auto press = [](uint16_t ch) {
        KeyEvent e;
        e.character = ch;
        InjectKey(e);
        e.release = true;
        InjectKey(e);
    };
    const std::string open = "command " + std::to_string(kOpen);
    SetFocus(client);
    SendMsg(menu, WM_CHAR, KC_CHAR, MakeParam('f', 0));  // Alt+F, as the frame hands it on
    press('o');
    PostMsg(client, kProgramMessage, 0, 0);
    press('x');
    press('y');
    Drain();
    EXPECT_EQ(g_log, (std::vector<std::string>{"initmenu " + std::to_string(FID_MENU),
                                               "initmenu " + std::to_string(kFile),
                                               "chosen " + std::to_string(kOpen), "posted",
                                               open + " src 2 ptr 0", "key x opened",
                                               "key y opened"}));
    DestroyWindow(QueryFocus());
    SetFocus(client);
    Click(ItemCentre(menu, kFile));
    g_log.clear();
    const Point item = ItemCentre(Submenu(kFile), kOpen);
    InjectButton(1, true, item);
    InjectButton(1, false, item);
    press('z');
    Drain();
    EXPECT_EQ(g_log, (std::vector<std::string>{"chosen " + std::to_string(kOpen),
                                               open + " src 2 ptr 1", "key z opened"}));
    DestroyWindow(QueryFocus());
}

// The pointer: a press on a bar item opens its pull-down, a click on an item chooses it; a
// press outside every menu ends the mode without a command.
TEST_F(FrameTest, PointerOpensAndChooses) {
    Click(ItemCentre(menu, kFile));
    ASSERT_TRUE(IsWindowVisible(Submenu(kFile)));
    InjectMouseMove(ItemCentre(menu, kEdit));  // sliding along the bar switches pull-downs
    Drain();
    EXPECT_FALSE(IsWindowVisible(Submenu(kFile)));
    ASSERT_TRUE(IsWindowVisible(Submenu(kEdit)));
    Click(ItemCentre(Submenu(kEdit), kUndo));
    EXPECT_FALSE(InMenuMode(menu));
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "command " + std::to_string(kUndo) + " src 2 ptr 1");
    g_log.clear();
    Click(ItemCentre(menu, kFile));
    Click({300, 5});
    EXPECT_FALSE(InMenuMode(menu));
    EXPECT_FALSE(IsWindowVisible(Submenu(kFile)));
    for (const std::string& s : g_log) EXPECT_EQ(s.find("command"), std::string::npos) << s;
}

// Esc on a pull-down opened with the pointer ends the menu mode: no title stays lit (the bar
// looks as it did before) and the next key reaches the window, even a letter that names another
// menu. A pull-down opened from the keys (Alt+F) closes back to the lit bar, which keeps the
// keys until a second Esc leaves it.
TEST_F(FrameTest, EscClosesAPointerMenuWhollyAndAKeyboardMenuOneStepAtATime) {
    Surface before = CaptureDesktop();
    SetFocus(client);
    Click(ItemCentre(menu, kFile));
    ASSERT_TRUE(IsWindowVisible(Submenu(kFile)));
    Key(VK_ESC);
    EXPECT_FALSE(IsWindowVisible(Submenu(kFile)));
    EXPECT_FALSE(InMenuMode(menu));
    EXPECT_EQ(SendMsg(menu, MM_QUERYSELITEMID, 0, 0), MResult(intptr_t(MIT_NONE)));
    Drain();
    Surface after = CaptureDesktop();
    EXPECT_TRUE(after == before) << "a title is still lit; see frame_after_pointer_menu_esc.png";
    if (!(after == before))
        WritePng(::testing::TempDir() + "frame_after_pointer_menu_esc.png", after);
    g_log.clear();
    Key(0, 'e');
    EXPECT_FALSE(IsWindowVisible(Submenu(kEdit)));
    EXPECT_EQ(g_log, std::vector<std::string>{"key e client"});

    SendMsg(menu, WM_CHAR, KC_CHAR, MakeParam('f', 0));  // Alt+F, as the frame hands it on
    ASSERT_TRUE(IsWindowVisible(Submenu(kFile)));
    Key(VK_ESC);
    EXPECT_FALSE(IsWindowVisible(Submenu(kFile)));
    EXPECT_TRUE(InMenuMode(menu));
    EXPECT_EQ(SendMsg(menu, MM_QUERYSELITEMID, 0, 0), kFile);
    Key(VK_ESC);
    EXPECT_FALSE(InMenuMode(menu));
    g_log.clear();
    Key(0, 'e');
    EXPECT_EQ(g_log, std::vector<std::string>{"key e client"});
    Drain();
    EXPECT_TRUE(CaptureDesktop() == before);
}

// A popup answered through the idle hook, as a modal caller waits for it.
TEST_F(FrameTest, PopupAnsweredThroughTheIdleHook) {
    Hwnd popup = Submenu(kEdit);
    MenuItem it;
    SendMsg(menu, MM_QUERYITEM, MakeParam(kEdit, 0), MParam(&it));
    SendMsg(menu, MM_REMOVEITEM, MakeParam(kEdit, 0), 0);  // the popup stands on its own
    ASSERT_TRUE(IsWindow(popup));
    ASSERT_TRUE(PopupMenu(kDesktop, client, popup, 100, 100, kWrap, PU_SELECTITEM | PU_KEYBOARD));
    EXPECT_EQ(SendMsg(popup, MM_QUERYSELITEMID, 0, 0), kWrap);
    std::vector<uint16_t> script = {VK_UP, VK_UP, VK_ENTER};  // wrap -> cut -> undo
    size_t next = 0;
    SetIdleHook([&] {
        if (next >= script.size()) return false;
        KeyEvent e;
        e.virtualKey = script[next++];
        InjectKey(e);
        return true;
    });
    QueueMessage m;
    while (IsWindowVisible(popup) && GetMsg(&m, 0, 0, 0)) DispatchMsg(m);
    SetIdleHook(nullptr);
    Drain();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "command " + std::to_string(kUndo) + " src 2 ptr 0");
    DestroyWindow(popup);
}

// Maximise, minimise and restore keep the normal rectangle; the maximised frame covers its
// parent with its border outside; a frame minimised from maximised comes back maximised.
TEST_F(FrameTest, MinimiseMaximiseRestoreKeepTheNormalRectangle) {
    WindowPos before;
    QueryWindowPos(frame, &before);
    SendMsg(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    WindowPos pos;
    QueryWindowPos(frame, &pos);
    int32_t b = FrameBorderWidth(frame);
    EXPECT_EQ(pos.fl & SWP_MAXIMIZE, SWP_MAXIMIZE);
    EXPECT_EQ((Rect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy}),
              (Rect{-b, -b, 320 + b, 240 + b}));
    MenuItem restore;
    EXPECT_TRUE(SendMsg(WindowFromId(frame, FID_MINMAX), MM_QUERYITEM, SC_RESTORE,
                        MParam(&restore)));
    SendMsg(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    QueryWindowPos(frame, &pos);
    EXPECT_EQ(pos.fl & SWP_MINIMIZE, SWP_MINIMIZE);
    EXPECT_EQ(pos.cx, 40);
    SendMsg(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    QueryWindowPos(frame, &pos);
    EXPECT_EQ(pos.fl & SWP_MAXIMIZE, SWP_MAXIMIZE) << "back to maximised";
    SendMsg(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    QueryWindowPos(frame, &pos);
    EXPECT_EQ(pos.fl, 0u);
    EXPECT_EQ((Rect{pos.x, pos.y, pos.cx, pos.cy}),
              (Rect{before.x, before.y, before.cx, before.cy}));
    WindowPos saved;
    ASSERT_TRUE(QueryRestorePos(frame, &saved));
    EXPECT_EQ(saved.cx, before.cx);
    // Double-clicking the title bar maximises; the client fills the rest.
    Rect title;
    QueryWindowRect(WindowFromId(frame, FID_TITLEBAR), &title);
    Point p{title.right / 2, title.top / 2};
    MapWindowPoints(WindowFromId(frame, FID_TITLEBAR), kDesktop, &p, 1);
    InjectDoubleClick(1, p);
    Drain();
    EXPECT_TRUE(GetWindowStyle(frame) & WS_MAXIMIZED);
}

// The icons of two minimised documents of one folder can be told apart: each shows the start of
// its file's name, not the "/" their paths begin with.
TEST_F(FrameTest, MinimisedDocumentsOfOneFolderShowTheirOwnNames) {
    std::vector<Surface> icons;
    for (const char* title : {"/tmp/work/alpha.txt", "/tmp/work/notes.txt"}) {
        Hwnd c = 0;
        const Hwnd f = CreateStdFrame(client, WS_VISIBLE, FCF_TITLEBAR | FCF_MINBUTTON, "client",
                                      title, 0, 0, &c);
        ASSERT_NE(f, 0u);
        SendMsg(f, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(GetWindowStyle(f) & WS_MINIMIZED);
        Drain();
        icons.push_back(CaptureWindow(f));
        WritePng(::testing::TempDir() + "frame_icon_" + std::to_string(icons.size()) + ".png",
                 icons.back());
        DestroyWindow(f);
    }
    EXPECT_FALSE(icons[0] == icons[1]);
}

// Frames inside a window (documents in the main window) keep their place from its top-left
// corner when it changes height, as X11 windows do; one maximised meanwhile is restored to its
// place from the top too. Their place on the screen stays where it was.
TEST_F(FrameTest, ChildFramesKeepTheirPlaceFromTheTopWhenTheParentIsResized) {
    Hwnd inner = 0, maximised = 0;
    Hwnd first = CreateStdFrame(client, WS_VISIBLE, FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINMAX,
                                "client", "one", 0, 0, &inner);
    Hwnd second = CreateStdFrame(client, WS_VISIBLE, FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MINMAX,
                                 "client", "two", 0, 0, &maximised);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    Rect area;
    QueryWindowRect(client, &area);
    // Both 30 pixels below the client's top, 20 from its left.
    SetWindowPos(first, 0, 20, area.top - 30 - 60, 100, 60, SWP_MOVE | SWP_SIZE);
    SetWindowPos(second, 0, 40, area.top - 30 - 50, 90, 50, SWP_MOVE | SWP_SIZE);
    SendMsg(second, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    auto from_top = [&](Hwnd h) {
        Rect parent;
        QueryWindowRect(client, &parent);
        WindowPos pos;
        QueryWindowPos(h, &pos);
        return parent.top - (pos.y + pos.cy);
    };
    Point before{0, 0};
    MapWindowPoints(first, kDesktop, &before, 1);
    for (int32_t height : {160, 300, 220}) {
        SCOPED_TRACE("frame height " + std::to_string(height));
        SetWindowPos(frame, 0, 10, 10 + 220 - height, 300, height, SWP_MOVE | SWP_SIZE);
        Drain();
        EXPECT_EQ(from_top(first), 30);
        WindowPos pos;
        QueryWindowPos(first, &pos);
        EXPECT_EQ(pos.x, 20);
        Point now{0, 0};
        MapWindowPoints(first, kDesktop, &now, 1);
        EXPECT_EQ(now.y, before.y) << "the document moved on the screen";
    }
    SetWindowPos(frame, 0, 10, 60, 300, 170, SWP_MOVE | SWP_SIZE);
    SendMsg(second, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(from_top(second), 30);
    EXPECT_EQ(from_top(first), 30);
}

// The system menu and the min/max buttons send their commands to the frame.
TEST_F(FrameTest, SystemMenuAndButtonsSendSystemCommands) {
    SendMsg(WindowFromId(frame, FID_SYSMENU), MM_STARTMENUMODE, 1, 0);
    Hwnd sys = 0;
    {
        MenuItem it;
        SendMsg(WindowFromId(frame, FID_SYSMENU), MM_QUERYITEM, SC_SYSMENU, MParam(&it));
        sys = it.submenu;
    }
    ASSERT_TRUE(IsWindowVisible(sys));
    Key(0, 'x');  // Ma~ximize
    EXPECT_TRUE(GetWindowStyle(frame) & WS_MAXIMIZED);
    Hwnd minmax = WindowFromId(frame, FID_MINMAX);
    Click(ItemCentre(minmax, SC_RESTORE));
    EXPECT_FALSE(GetWindowStyle(frame) & WS_MAXIMIZED);
    SendMsg(WindowFromId(frame, FID_SYSMENU), MM_STARTMENUMODE, 1, 0);
    Key(0, 'c');  // ~Close reaches the client as WM_CLOSE
    EXPECT_EQ(g_log.back(), "close");
    // Which window is next is the client's to say: the frame hands "Next" on to it.
    SendMsg(frame, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(g_log.back(), "syscommand " + std::to_string(SC_NEXTWINDOW));
}

// Dragging the title bar moves the frame; the size border sizes it down to the smallest
// tracking size; a keyboard move cancelled with Esc puts the frame back.
TEST_F(FrameTest, TrackingMovesAndSizes) {
    WindowPos a;
    QueryWindowPos(frame, &a);
    Point grab{a.x + 100, a.y + a.cy - 10};
    InjectButton(1, true, grab);
    InjectMouseMove({grab.x - 7, grab.y - 5});
    InjectButton(1, false, {grab.x - 7, grab.y - 5});
    Drain();
    WindowPos b;
    QueryWindowPos(frame, &b);
    EXPECT_EQ(b.x, a.x - 7);
    EXPECT_EQ(b.y, a.y - 5);
    EXPECT_EQ(b.cx, a.cx);
    Point corner{b.x + b.cx - 1, b.y};  // bottom-right corner of the border
    InjectButton(1, true, corner);
    InjectMouseMove({corner.x - 250, corner.y + 150});
    InjectButton(1, false, {corner.x - 250, corner.y + 150});
    Drain();
    WindowPos c;
    QueryWindowPos(frame, &c);
    EXPECT_EQ(c.x, b.x);
    EXPECT_LT(c.cx, b.cx);
    EXPECT_GE(c.cx, 2 * FrameBorderWidth(frame));
    EXPECT_EQ(c.y + c.cy, b.y + b.cy) << "the top edge stays";
    SetIdleHook([&] {
        KeyEvent e;
        e.virtualKey = VK_ESC;
        InjectKey(e);
        SetIdleHook(nullptr);
        return true;
    });
    PostMsg(frame, WM_SYSCOMMAND, SC_MOVE, 0);
    KeyEvent e;
    e.virtualKey = VK_LEFT;
    InjectKey(e);  // grabbed once the move starts
    Drain();
    QueryWindowPos(frame, &b);
    EXPECT_EQ(b.x, c.x);
}

// Scroll bar notifications: arrows and the track by line and page, the slider tracked to where
// it is let go; the bar's own position moves only when its owner says so.
TEST_F(FrameTest, ScrollBarNotifiesLinesPagesAndSliderTracking) {
    Hwnd bar = WindowFromId(frame, FID_VERTSCROLL);
    EXPECT_EQ(SendMsg(bar, SBM_QUERYRANGE, 0, 0), MakeParam(0, 100));
    Rect r;
    QueryWindowRect(bar, &r);
    Point top{r.right / 2, r.top - 3}, bottom{r.right / 2, 3}, below{r.right / 2, 40};
    MapWindowPoints(bar, kDesktop, &top, 1);
    MapWindowPoints(bar, kDesktop, &bottom, 1);
    MapWindowPoints(bar, kDesktop, &below, 1);
    Click(top);
    Click(bottom);
    Click(below);
    EXPECT_EQ(g_log, (std::vector<std::string>{"vscroll 1 30", "vscroll 7 30", "vscroll 2 30",
                                               "vscroll 7 30", "vscroll 4 30", "vscroll 7 30"}));
    EXPECT_EQ(SendMsg(bar, SBM_QUERYPOS, 0, 0), 30u);
    g_log.clear();
    // The slider's middle, dragged to the bottom of the track.
    SendMsg(bar, SBM_SETTHUMBSIZE, MakeParam(0, 0), 0);
    SendMsg(bar, SBM_SETPOS, 0, 0);
    Point slider{r.right / 2, r.top - 16 - 8};
    MapWindowPoints(bar, kDesktop, &slider, 1);
    InjectButton(1, true, slider);
    Drain();  // the bar holds the pointer from here on
    InjectMouseMove({slider.x, slider.y - 5000});
    InjectButton(1, false, {slider.x, slider.y - 5000});
    Drain();
    EXPECT_EQ(g_log, (std::vector<std::string>{"vscroll 5 100", "vscroll 6 100", "vscroll 7 100"}));
    SendMsg(bar, SBM_SETPOS, 1000, 0);
    EXPECT_EQ(SendMsg(bar, SBM_QUERYPOS, 0, 0), 100u) << "clamped to the range";
}

// A disabled frame that is activated does not come to the front.
TEST_F(FrameTest, DisabledFrameIsNotRaised) {
    Hwnd other = CreateStdFrame(kDesktop, WS_VISIBLE, FCF_TITLEBAR, "client", "other", 0, 0, nullptr);
    SetWindowPos(other, HWND_TOP, 0, 0, 100, 60, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
    EXPECT_EQ(QueryWindow(kDesktop, Relation::kTop), other);
    EnableWindow(frame, false);
    SendMsg(frame, WM_ACTIVATE, 1, frame);
    EXPECT_EQ(QueryWindow(kDesktop, Relation::kTop), other);
    EnableWindow(frame, true);
    SendMsg(frame, WM_ACTIVATE, 1, frame);
    EXPECT_EQ(QueryWindow(kDesktop, Relation::kTop), frame);
}

// Message boxes answered through the idle hook: a mnemonic, Esc, Enter on a moved default;
// the owner is disabled while the box runs and enabled again after.
TEST_F(FrameTest, MessageBoxesAnswerFromTheKeyboard) {
    struct Case {
        uint32_t style;
        std::vector<std::pair<uint16_t, uint16_t>> keys;  // (virtual key, character)
        uint16_t want;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, {{0, 'n'}}, MBID_NO},
        {MB_OKCANCEL, {{VK_ESC, 0}}, MBID_CANCEL},
        {MB_OK, {{VK_ESC, 0}}, MBID_OK},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {{VK_ENTER, 0}}, MBID_NO},
        {MB_ABORTRETRYIGNORE, {{VK_TAB, 0}, {VK_TAB, 0}, {VK_NEWLINE, 0}}, MBID_IGNORE},
        {MB_YESNO, {{VK_ESC, 0}, {0, 'y'}}, MBID_YES},  // no Cancel: Esc does nothing
    };
    SetFocus(client);
    for (const Case& c : cases) {
        size_t next = 0;
        bool ownerDisabled = false;
        SetIdleHook([&] {
            ownerDisabled = !IsWindowEnabled(frame);
            if (next >= c.keys.size()) return false;
            KeyEvent e;
            e.virtualKey = c.keys[next].first;
            e.character = c.keys[next].second;
            ++next;
            InjectKey(e);
            return true;
        });
        EXPECT_EQ(MessageBox(kDesktop, frame, "Save the changes to demo.c?", "Norvex", 0, c.style),
                  c.want);
        SetIdleHook(nullptr);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(frame));
        EXPECT_EQ(QueryFocus(), client);
    }
}

// A click on a box's button with a key typed at once after it: the click answers the box, and
// the key (the letter of another of its buttons) goes where the keys go once the box is gone.
TEST_F(FrameTest, AKeyTypedRightAfterAClickOnABoxButtonIsNoAnswer) {
    SetFocus(client);
    bool clicked = false;
    SetIdleHook([&] {
        if (clicked) return false;
        clicked = true;
        const Hwnd yes = WindowFromId(WindowFromId(QueryActiveWindow(), FID_CLIENT), MBID_YES);
        Rect r;
        QueryWindowRect(yes, &r);
        Point p{r.Width() / 2, r.Height() / 2};
        MapWindowPoints(yes, kDesktop, &p, 1);
        InjectButton(1, true, p);
        InjectButton(1, false, p);
        KeyEvent e;
        e.character = 'n';
        InjectKey(e);
        return true;
    });
    EXPECT_EQ(MessageBox(kDesktop, frame, "Replace it?", "Norvex", 0, MB_YESNO), MBID_YES);
    SetIdleHook(nullptr);
    Drain();
    EXPECT_EQ(g_log, std::vector<std::string>{"key n client"});
}

TEST_F(FrameTest, GoldenMessageBox) {
    bool shot = false;
    SetIdleHook([&] {
        if (shot) return false;
        shot = true;
        Drain();
        CheckGolden("message_box.png");
        KeyEvent e;
        e.virtualKey = VK_ESC;
        InjectKey(e);
        return true;
    });
    EXPECT_EQ(MessageBox(kDesktop, frame,
                         "The file demo.c was changed by another program.\nReload it?",
                         "Norvex", 0, MB_YESNOCANCEL | MB_ICONEXCLAMATION),
              MBID_CANCEL);
    SetIdleHook(nullptr);
}

// Closing the active frame hands the activation on, and the focus with it to the next frame's
// client: its owner first, else the topmost shown, enabled frame; hidden frames never take it.
TEST_F(FrameTest, DestroyingTheActiveFrameActivatesItsOwnerOrTheNextFrame) {
    auto make = [&](Hwnd owner, bool visible) {
        Hwnd c = 0;
        Hwnd f = CreateStdFrame(kDesktop, visible ? WS_VISIBLE : 0, FCF_TITLEBAR, "client", "box",
                                0, 0, &c);
        EXPECT_NE(f, 0u);
        if (owner != 0) SetOwner(f, owner);
        return std::pair{f, c};
    };
    auto [other, other_client] = make(0, true);
    auto [hidden, hidden_client] = make(0, false);
    auto [box, box_client] = make(frame, true);
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    SetFocus(box_client);
    ASSERT_EQ(QueryActiveWindow(), box);
    DestroyWindow(box);
    EXPECT_EQ(QueryActiveWindow(), frame);  // the owner, though another frame lies above it
    EXPECT_EQ(QueryFocus(), client);

    SetWindowPos(hidden, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    DestroyWindow(frame);
    EXPECT_EQ(QueryActiveWindow(), other);  // no owner: the topmost shown frame
    EXPECT_EQ(QueryFocus(), other_client);
    frame = 0;

    // A window that was not active leaves the activation where it is.
    DestroyWindow(hidden);
    EXPECT_EQ(QueryActiveWindow(), other);
}

// A frame that gets the focus back gives it to the window inside that had it when the focus left
// the frame (a document inside the client), not to the client: after another frame closed, after
// the frame was activated again, and after the focus went to another program and came back.
// When that window went, was hidden or disabled meanwhile, the client takes it.
TEST_F(FrameTest, AFrameGivesTheFocusBackToTheWindowInsideThatHadIt) {
    const Hwnd document =
        CreateWindow(client, "client", "", WS_VISIBLE, 10, 10, 50, 30, 0, HWND_TOP, 7, nullptr);
    ASSERT_NE(document, 0u);
    auto open_other = [&] {
        Hwnd c = 0;
        const Hwnd f =
            CreateStdFrame(kDesktop, WS_VISIBLE, FCF_TITLEBAR, "client", "help", 0, 0, &c);
        SetOwner(f, frame);
        SetFocus(c);
        EXPECT_EQ(QueryActiveWindow(), f);
        return f;
    };
    SetFocus(document);
    DestroyWindow(open_other());
    EXPECT_EQ(QueryActiveWindow(), frame);
    EXPECT_EQ(QueryFocus(), document);

    const Hwnd other = open_other();
    SetActiveWindow(frame);
    EXPECT_EQ(QueryFocus(), document);
    DestroyWindow(other);

    SetActiveWindow(0);  // another program has the keys
    SetActiveWindow(frame);
    EXPECT_EQ(QueryFocus(), document);

    // The window that had the focus is no more there to take it: the client.
    struct Case {
        const char* what;
        void (*change)(Hwnd);
    };
    const Case cases[] = {
        {"hidden", [](Hwnd d) { ShowWindow(d, false); }},
        {"disabled", [](Hwnd d) { EnableWindow(d, false); }},
        {"destroyed", [](Hwnd d) { DestroyWindow(d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Hwnd inside =
            CreateWindow(client, "client", "", WS_VISIBLE, 10, 10, 50, 30, 0, HWND_TOP, 8, nullptr);
        SetFocus(inside);
        const Hwnd closing = open_other();
        c.change(inside);
        DestroyWindow(closing);
        EXPECT_EQ(QueryFocus(), client);
        DestroyWindow(inside);
    }
    DestroyWindow(document);
}

}  // namespace
