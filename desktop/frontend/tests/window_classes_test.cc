/*
 * Checks the layer between the window procedures and the window system: class registration,
 * creation with top-down coordinates, focus, menu and mouse messages, the message hook and timers.
 * The test procedures write what reaches them into g_log, while g_hitAnswer and g_activateAnswer
 * set what RealProc replies to the hit test and the activation question. SetUp registers nx_test,
 * which has a private paint state, and nx_plain, which has none, and clears the log, so that tests
 * can compare it in exact order. Timer tests run on the fixture's clock, so long periods need no
 * real waiting.
 */
#include <string>
#include <vector>

#include "desktop/frontend/windows/window_timer.h"
#include "frontend_fixture.h"
#include "winsys/controls/button.h"

namespace desktop {

namespace {

// The log and the answers are globals because window procedures are plain functions and cannot
// reach the fixture.
std::vector<std::string> g_log;
const void* g_createData = nullptr;
int32_t g_hitAnswer = kHitClient;
int32_t g_activateAnswer = 1;

// Cases that break log the message and still pass it to DefaultWindowProc; cases that return keep
// it to themselves. WM_CHAR has to go on, because the menu keys are handled by the default
// processing.
winsys::MResult RealProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    switch (msg) {
        case winsys::WM_CREATE:
            // The caller's data pointer is read from g_window_creation while WM_CREATE runs, not
            // from the message's parameters.
            g_createData = g_window_creation.data;
            break;
        case WM_FOCUS_GAINED:
            g_log.push_back("gained");
            break;
        case WM_FOCUS_LOST:
            g_log.push_back("lost");
            break;
        case winsys::WM_INITMENU:
            g_log.push_back("initmenu");
            return 0;
        case WM_HIT_TEST:
            return winsys::MResult(g_hitAnswer);
        case WM_MOUSE_ACTIVATE:
            return winsys::MResult(g_activateAnswer);
        case winsys::WM_BUTTON1DOWN:
        case winsys::WM_MOUSEMOVE:
            // The low half of the parameter is x and the high half y, so MakeParam(3, 4) logs as
            // "press:3,4".
            g_log.push_back((msg == winsys::WM_MOUSEMOVE ? "move:" : "press:") +
                            std::to_string(winsys::LowShort(mp1)) + "," +
                            std::to_string(winsys::HighShort(mp1)));
            return 0;
        case winsys::WM_CHAR:
            g_log.push_back("char");
            break;
        default:
            break;
    }
    return DefaultWindowProc(h, msg, mp1, mp2);
}

winsys::MResult OtherProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    return DefaultWindowProc(h, msg, mp1, mp2);
}

// A stand-in menu bar: items "~File" (id 1) and "E~xit" (id 2).
winsys::MResult MenuProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    // The letter after the tilde is the item's mnemonic, so these answer to F and X.
    static const char* kItems[] = {"~File", "E~xit"};
    switch (msg) {
        case winsys::MM_STARTMENUMODE:
            g_log.push_back("menumode:" + std::to_string(mp1));
            return 1;
        case winsys::MM_QUERYITEMCOUNT:
            return 2;
        case winsys::MM_ITEMIDFROMPOSITION:
            // Ids start at 1 and positions at 0, so position 0 gives id 1, and the text lookup
            // below subtracts 1 again.
            return mp1 + 1;
        case winsys::MM_QUERYITEMTEXT: {
            std::string t = kItems[winsys::LowWord(mp1) - 1];
            // The high word is the size of the caller's buffer. The copy is cut to fit, while the
            // returned length is that of the whole text.
            std::snprintf(reinterpret_cast<char*>(mp2), winsys::HighWord(mp1), "%s", t.c_str());
            return t.size();
        }
        case winsys::WM_CHAR:
            // Flags and character both go into the log, so a test can check how the key was
            // rewritten on its way to the menu.
            g_log.push_back("menuchar:" + std::to_string(winsys::LowWord(mp1)) + ":" +
                            std::string(1, char(winsys::LowWord(mp2))));
            return 1;
        default:
            return winsys::DefWindowProc(h, msg, mp1, mp2);
    }
}

// Refuses its creation; notes whether the window still had a private state when destroyed.
int g_stateAtDestroy = -1;  // -1 until WM_DESTROY arrives
winsys::MResult RefusingProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    // A result of 1 from WM_CREATE refuses the window.
    if (msg == winsys::WM_CREATE) return 1;
    if (msg == winsys::WM_DESTROY) g_stateAtDestroy = PrivateStateOf(h) ? 1 : 0;
    return DefaultWindowProc(h, msg, mp1, mp2);
}

class WindowClassesTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        g_log.clear();
        g_hitAnswer = kHitClient;
        g_activateAnswer = 1;
        // The top bit of 0x80000004 asks for the private space, and the 4 is an ordinary style;
        // nx_plain passes the 4 alone. The four bytes past object_offset leave room for one 32-bit
        // word.
        ASSERT_TRUE(
            RegisterWindowClass("nx_test", RealProc, g_window_words.object_offset + 4, 0x80000004));
        ASSERT_TRUE(
            RegisterWindowClass("nx_plain", OtherProc, g_window_words.object_offset + 4, 4));
    }
};

TEST_F(WindowClassesTest, RegistrationStylesAndPrivateSpaces) {
    winsys::ClassInfo info;
    ASSERT_TRUE(winsys::QueryClassInfo("nx_test", &info));
    // The 4 of the caller plus 1 added by the layer. The private-space bit does not reach the
    // window system, so both classes show the same 5.
    EXPECT_EQ(info.style, 5u);
    EXPECT_EQ(info.proc, CommonWindowProc);
    // The size given to the window system takes in the layer's own words, not just the bytes the
    // caller asked for.
    EXPECT_EQ(info.wordBytes, g_window_words.layer_offset + kLayerWordBytes);
    ASSERT_TRUE(winsys::QueryClassInfo("nx_plain", &info));
    EXPECT_EQ(info.style, 5u);
    // The registry keeps what the caller passed: the private-space bit, the real procedure.
    const WindowClassEntry* own = FindWindowClass("nx_test");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->classStyle, 0x80000004u);
    EXPECT_EQ(own->realProc, RealProc);
    EXPECT_EQ(own->wordBytes, g_window_words.object_offset + 4);
    // A class that was not registered through this layer is not in its registry, though the window
    // system knows it.
    EXPECT_EQ(FindWindowClass(winsys::kButtonClass), nullptr);

    winsys::Hwnd a = CreateStdWindow(0, 0, "nx_test", "", winsys::WS_VISIBLE, 0, 0, 50, 50, 0, 0,
                                     nullptr, nullptr);
    winsys::Hwnd b = CreateStdWindow(0, 0, "nx_plain", "", winsys::WS_VISIBLE, 0, 0, 50, 50, 0, 0,
                                     nullptr, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(GetWindowWord32(a, g_window_words.layer_offset + kPrivateFlagWord), 1u);
    EXPECT_EQ(GetWindowWord32(b, g_window_words.layer_offset + kPrivateFlagWord), 0u);
    // The private state lives with the window: what one paint selects, the next still has.
    PaintContext c1;
    ASSERT_TRUE(GetWindowPS(&c1, a));
    EXPECT_EQ(c1.privateFlag, 1);
    PenRecord pen;
    SelectPenRecord(&c1, *MakePen(&pen, kPenDot, 3, 0x0000FF));
    ReleasePS(&c1);
    PaintContext c2;
    GetWindowPS(&c2, a);
    // The same state object comes back, so the pen of width 3 set through c1 survives its release.
    EXPECT_EQ(c2.state, c1.state);
    EXPECT_EQ(c2.state->pen.width, 3);
    ReleasePS(&c2);
    PaintContext c3;
    // A window without the private space starts each time from the defaults, here a pen of width
    // 1.
    GetWindowPS(&c3, b);
    EXPECT_EQ(c3.privateFlag, 0);
    EXPECT_EQ(c3.state->pen.width, 1);
    ReleasePS(&c3);
    winsys::DestroyWindow(a);  // the private space and its state go with it (checked by ASan)
}

TEST_F(WindowClassesTest, NamesSharingAChainAreToldApart) {
    // "ab" and "abd" have byte sums 195 and 295.
    ASSERT_TRUE(RegisterWindowClass("ab", RealProc, 0, 0));
    // The d adds its code 100 to the 195 of "ab" (97 + 98). A lookup must compare whole names, and
    // not settle for the first entry it meets on the chain.
    ASSERT_TRUE(RegisterWindowClass("abd", OtherProc, 0, 0));
    ASSERT_NE(FindWindowClass("ab"), nullptr);
    EXPECT_EQ(FindWindowClass("ab")->realProc, RealProc);
    EXPECT_EQ(FindWindowClass("abd")->realProc, OtherProc);
    EXPECT_EQ(FindWindowClass("ba"), nullptr);  // same chain and sum, another name
    EXPECT_EQ(FindWindowClass("abx"), nullptr);
}

TEST_F(WindowClassesTest, CreationChainsProceduresAndFlipsY) {
    // Only the address matters: the procedure must see this very pointer during creation.
    int payload = 7;
    winsys::Hwnd parent = CreateStdWindow(0, 0, "nx_plain", "", winsys::WS_VISIBLE, 10, 10, 200,
                                          100, 0, 0, nullptr, nullptr);
    winsys::Hwnd w = CreateStdWindow(kCreateWithParent, 0, "nx_test", "t", winsys::WS_VISIBLE, 5,
                                     10, 40, 20, parent, 33, &payload, nullptr);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(g_createData, &payload);
    EXPECT_EQ(winsys::GetWindowProc(w), CommonSubclassProc);
    // Index 0 gives the real procedure although the window system now calls CommonSubclassProc,
    // index 1 gives the window id, and index 2 the procedure actually installed.
    EXPECT_EQ(GetWindowLongCompat(w, 0), reinterpret_cast<intptr_t>(RealProc));
    EXPECT_EQ(GetWindowLongCompat(w, 1), 33);
    EXPECT_EQ(GetWindowLongCompat(w, 2), reinterpret_cast<intptr_t>(CommonSubclassProc));
    winsys::WindowPos pos;
    winsys::QueryWindowPos(w, &pos);
    // The result is 70, the distance from the parent's lower edge to the window's lower edge.
    EXPECT_EQ(pos.y, 100 - 10 - 20);  // top-down y 10 in a parent 100 high
    winsys::QueryWindowPos(parent, &pos);
    // The same flip against the desktop, which is 240 high: 240 - 10 - 100 = 130.
    EXPECT_EQ(pos.y, 240 - 10 - 100);
    // An unregistered class gives 0 with and without a frame asked for.
    EXPECT_EQ(CreateStdWindow(0, 0, "nx_missing", "", 0, 0, 0, 1, 1, 0, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(
        CreateStdWindow(kCreateFrame, 0, "nx_missing", "", 0, 0, 0, 1, 1, 0, 0, nullptr, nullptr),
        0u);
    // A window the common layer never subclassed answers its own procedure for index 0.
    winsys::Hwnd raw = winsys::CreateWindow(winsys::kDesktop, winsys::kStaticClass, "", 0, 0, 0, 1,
                                            1, 0, winsys::HWND_TOP, 0, nullptr);
    EXPECT_EQ(GetWindowLongCompat(raw, 0), reinterpret_cast<intptr_t>(winsys::StaticProc));
    // The window passed with kCreateWithParent becomes both the parent and the owner.
    EXPECT_EQ(winsys::QueryWindow(parent, winsys::Relation::kTop), w);
    EXPECT_EQ(winsys::QueryWindow(w, winsys::Relation::kOwner), parent);
}

TEST_F(WindowClassesTest, ControlFrameMakesTheClient) {
    // An empty class name with a client class as the last argument asks for a control frame around
    // that client.
    winsys::Hwnd f =
        CreateStdWindow(0, 0, "", "", winsys::WS_VISIBLE, 0, 0, 60, 30, 0, 0, nullptr, "nx_test");
    ASSERT_NE(f, 0u);
    EXPECT_EQ(winsys::QueryClassName(f), "ctlframe");
    winsys::Hwnd client = winsys::WindowFromId(f, winsys::FID_CLIENT);
    ASSERT_NE(client, 0u);
    EXPECT_EQ(winsys::GetWindowProc(client), CommonSubclassProc);
    winsys::Rect r;
    winsys::QueryWindowRect(client, &r);
    // The client covers the whole 60 by 30 of the frame, with no border taken off.
    EXPECT_EQ(r, (winsys::Rect{0, 0, 60, 30}));
    EXPECT_EQ(FrameOfClient(client), f);
    // The unknown class here is that of the client, and the call as a whole still gives 0.
    EXPECT_EQ(CreateStdWindow(0, 0, "", "", 0, 0, 0, 6, 6, 0, 0, nullptr, "nx_missing"), 0u);
}

TEST_F(WindowClassesTest, FocusArrivesAsPrivateMessages) {
    winsys::Hwnd w = CreateStdWindow(0, 0, "nx_test", "", winsys::WS_VISIBLE, 0, 0, 10, 10, 0, 0,
                                     nullptr, nullptr);
    winsys::SetFocus(w);
    // Setting the focus to no window makes the old holder lose it, without a second window to log
    // anything.
    winsys::SetFocus(0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"gained", "lost"}));
}

// Puts together by hand a top window with a menu bar and a client, so that the keys sent to the
// client can find the menu through its parent.
class MenuAccessTest : public WindowClassesTest {
  protected:
    void SetUp() override {
        WindowClassesTest::SetUp();
        ASSERT_TRUE(winsys::RegisterClass("menu", MenuProc, 0, 0));
        top = CreateStdWindow(0, 0, "nx_plain", "", winsys::WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                              nullptr, nullptr);
        client = CreateStdWindow(kCreateWithParent, 0, "nx_test", "", winsys::WS_VISIBLE, 0, 20,
                                 200, 80, top, winsys::FID_CLIENT, nullptr, nullptr);
        // This call goes straight to the window system, so y counts from the bottom: the menu
        // covers rows 80 to 100. The client was given top-down y 20 and height 80, which is rows 0
        // to 80, so the two do not overlap.
        menu = winsys::CreateWindow(top, "menu", "", winsys::WS_VISIBLE, 0, 80, 200, 20, top,
                                    winsys::HWND_TOP, winsys::FID_MENU, nullptr);
        // A new frame's client starts "done".
        SetWindowWord32(client, g_window_words.layer_offset + kMenuInitDoneWord, 1);
        // Drops whatever the creation itself logged.
        g_log.clear();
    }
    // The character goes into the low half of the second parameter and the virtual key into the
    // high half.
    void Key(uint16_t flags, uint16_t ch, uint16_t vk) {
        winsys::SendMsg(client, winsys::WM_CHAR, flags, winsys::MakeParam(ch, vk));
    }
    winsys::Hwnd top = 0, client = 0, menu = 0;
};

TEST_F(MenuAccessTest, InitMenuOncePerUserAction) {
    winsys::SendMsg(client, winsys::WM_INITMENU, 0, 0);
    EXPECT_TRUE(g_log.empty());  // the window system's own queries are not seen
    // Releasing Alt pressed alone counts as a user action: it starts menu mode and lets one
    // WM_INITMENU through. Of the two sent afterwards the client sees only the first.
    Key(winsys::KC_KEYUP | winsys::KC_LONEKEY | winsys::KC_VIRTUALKEY | winsys::KC_ALT, 0,
        winsys::VK_ALT);
    winsys::SendMsg(client, winsys::WM_INITMENU, 0, 0);
    winsys::SendMsg(client, winsys::WM_INITMENU, 0, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"char", "menumode:0", "initmenu"}));
}

TEST_F(MenuAccessTest, AltWithAMnemonicSelectsTheItem) {
    Key(winsys::KC_ALT | winsys::KC_SCANCODE, 'x', 0);
    ASSERT_EQ(g_log.size(), 2u);
    // The key reaches the menu without KC_ALT and with KC_CHAR added, while the scan code flag is
    // kept. The entry before it is the "char" logged when the client saw the key first.
    EXPECT_EQ(g_log[1], "menuchar:" + std::to_string(winsys::KC_CHAR | winsys::KC_SCANCODE) + ":x");
    g_log.clear();
    Key(winsys::KC_ALT, 'q', 0);  // no item has ~Q: default processing
    EXPECT_EQ(g_log, std::vector<std::string>{"char"});
    g_log.clear();
    // F10 needs no character and no Alt to start menu mode.
    Key(winsys::KC_VIRTUALKEY, 0, winsys::VK_F10);
    EXPECT_EQ(g_log, (std::vector<std::string>{"char", "menumode:0"}));
}

TEST_F(WindowClassesTest, MouseMessagesFollowTheHitTest) {
    winsys::Hwnd w = CreateStdWindow(0, 0, "nx_test", "", winsys::WS_VISIBLE, 10, 10, 50, 50, 0, 0,
                                     nullptr, nullptr);
    winsys::Hwnd other = CreateStdWindow(0, 0, "nx_plain", "", winsys::WS_VISIBLE, 100, 10, 50, 50,
                                         0, 0, nullptr, nullptr);
    // The focus starts elsewhere, so that a press which activates the window shows up as "gained".
    winsys::SetFocus(other);
    g_log.clear();
    // With the activation answer 1 the window gets the focus first and the press after it.
    winsys::SendMsg(w, winsys::WM_BUTTON1DOWN, winsys::MakeParam(3, 4), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"gained", "press:3,4"}));
    g_log.clear();
    g_hitAnswer = kHitSwallow;
    // The swallowing answer stops the press before the procedure sees it, and the answer 0 below
    // does the same to the move.
    winsys::SendMsg(w, winsys::WM_BUTTON1DOWN, winsys::MakeParam(3, 4), 0);
    g_hitAnswer = 0;
    winsys::SendMsg(w, winsys::WM_MOUSEMOVE, winsys::MakeParam(3, 4), 0);
    EXPECT_TRUE(g_log.empty());
    g_hitAnswer = kHitClient;
    g_activateAnswer = 3;  // deliver without activating
    // The focus goes back to the other window, which logs "lost"; the log is cleared after it. Had
    // the next press activated the window, "gained" would appear again.
    winsys::SetFocus(other);
    g_log.clear();
    winsys::SendMsg(w, winsys::WM_BUTTON1DOWN, winsys::MakeParam(1, 1), 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"press:1,1"});
    g_activateAnswer = 4;  // drop without activating
    g_log.clear();
    winsys::SendMsg(w, winsys::WM_BUTTON1DOWN, winsys::MakeParam(1, 1), 0);
    EXPECT_TRUE(g_log.empty());
    winsys::EnableWindow(w, false);  // presses on a disabled window are dropped, moves still pass
    g_activateAnswer = 1;
    winsys::SendMsg(w, winsys::WM_BUTTON1DOWN, winsys::MakeParam(1, 1), 0);
    winsys::SendMsg(w, winsys::WM_MOUSEMOVE, winsys::MakeParam(2, 2), 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"move:2,2"});
}

// Changes the fetched message in place, and only the one with the test's own number.
int HookUpper(int, int, winsys::QueueMessage* m) {
    if (m->msg == winsys::WM_USER + 20) m->mp1 = 99;
    return 0;
}

TEST_F(WindowClassesTest, MessageHookSeesAndMayChangeEachFetch) {
    winsys::Hwnd w = CreateStdWindow(0, 0, "nx_plain", "", 0, 0, 0, 5, 5, 0, 0, nullptr, nullptr);
    EXPECT_EQ(SetMessageHook(0, HookUpper, 0), 1);
    winsys::PostMsg(w, winsys::WM_USER + 20, 1, 0);
    winsys::QueueMessage m;
    ASSERT_TRUE(GetMessageWithHook(&m, 0, 0, 0));
    EXPECT_EQ(m.mp1, 99u);
    // Without this the hook would stay for later fetches; the second message then keeps its 1.
    ClearMessageHook(0);
    winsys::PostMsg(w, winsys::WM_USER + 20, 1, 0);
    ASSERT_TRUE(GetMessageWithHook(&m, 0, 0, 0));
    EXPECT_EQ(m.mp1, 1u);
}

TEST_F(WindowClassesTest, ARefusedCreationFreesThePrivateSpace) {
    // kClassPrivatePS gives the window a private state, which the failed creation has to free.
    ASSERT_TRUE(RegisterWindowClass("nx_refusing", RefusingProc, g_window_words.object_offset + 4,
                                    kClassPrivatePS));
    g_stateAtDestroy = -1;
    EXPECT_EQ(CreateStdWindow(0, 0, "nx_refusing", "", winsys::WS_VISIBLE, 0, 0, 50, 50, 0, 0,
                              nullptr, nullptr),
              0u);
    // The value 0 proves two things: WM_DESTROY did arrive, or it would still be -1, and the
    // private state was already gone by then, or it would be 1.
    EXPECT_EQ(g_stateAtDestroy, 0);
}

TEST_F(WindowClassesTest, Word32KeepsTheHighHalfFirst) {
    winsys::Hwnd w = CreateStdWindow(0, 0, "nx_plain", "", 0, 0, 0, 5, 5, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(SetWindowWord32(w, g_window_words.object_offset, 0x12345678));
    // The high half lies at the lower offset whatever the machine's byte order. A plain 32-bit
    // store on a little-endian machine would put 0x5678 here.
    EXPECT_EQ(winsys::GetWindowUShort(w, g_window_words.object_offset), 0x1234);
    EXPECT_EQ(winsys::GetWindowUShort(w, g_window_words.object_offset + 2), 0x5678);
    EXPECT_EQ(GetWindowWord32(w, g_window_words.object_offset), 0x12345678u);
}

struct TimerCase {
    uint32_t period;
    std::vector<uint64_t> actsAt;  // milliseconds after the start at which the handler acts
};

TEST_F(WindowClassesTest, LongTimersTickEvery30SecondsAndActOncePerPeriod) {
    const TimerCase cases[] = {
        {1000, {1000, 2000, 3000}},
        {70000, {90000, 180000}},  // ticks at 30, 60, 90 s: acts at 90; then 120, 150, 180
        {65000, {65000, 130000}},  // the longest period the timer keeps itself
    };
    for (const TimerCase& tc : cases) {
        winsys::Hwnd w =
            CreateStdWindow(0, 0, "nx_plain", "", 0, 0, 0, 5, 5, 0, 0, nullptr, nullptr);
        // The timer's id comes back on success, so the check expects 5.
        ASSERT_EQ(StartWindowTimer(w, 5, tc.period), 5u);
        uint64_t start = clock.NowMs();
        std::vector<uint64_t> acts;
        uint64_t horizon = tc.actsAt.back();
        // Nothing in the loop advances the clock, so it is the waiting in GetMsg that moves it on
        // to the next tick.
        while (clock.NowMs() - start < horizon) {
            winsys::QueueMessage m;
            ASSERT_TRUE(winsys::GetMsg(&m, w, winsys::WM_TIMER, winsys::WM_TIMER));
            // A tick is not yet a full period. With 70000 the answers at 30, 60 and 90 seconds are
            // no, no and yes, so the handler acts late but not early.
            if (TimerElapsed(w, 5)) acts.push_back(clock.NowMs() - start);
        }
        EXPECT_EQ(acts, tc.actsAt) << tc.period;
        EXPECT_TRUE(StopWindowTimer(w, 5));
        // A stopped timer no longer counts as elapsed.
        EXPECT_EQ(TimerElapsed(w, 5), 0);
        winsys::DestroyWindow(w);
    }
}

TEST_F(WindowClassesTest, TimersTheSystemRunsDirectlyActOnEveryTick) {
    // Every tick of such a timer is a full period, however early it arrives.
    winsys::Hwnd w = CreateStdWindow(0, 0, "nx_plain", "", 0, 0, 0, 5, 5, 0, 0, nullptr, nullptr);
    // An ordinary period and the longest one the system runs by itself must behave alike.
    for (uint32_t period : {1000u, kLongestTimerPeriod}) {
        ASSERT_EQ(StartWindowTimer(w, 7, period), 7u);
        // No time has passed since the start, yet the answer is yes: for these periods the call
        // does not look at the clock.
        EXPECT_EQ(TimerElapsed(w, 7), 1) << period;
        EXPECT_TRUE(StopWindowTimer(w, 7));
    }
    // One millisecond more makes it a long timer, which is counted in ticks.
    ASSERT_EQ(StartWindowTimer(w, 7, kLongestTimerPeriod + 1), 7u);
    EXPECT_EQ(TimerElapsed(w, 7), 0);  // a long period counts only once it has passed
}

}  // namespace

namespace {

// "Next" chosen in a frame's system menu goes to its client; a client that does not step to
// another window ends it (before, nothing handed it over; handed back it would never end).
TEST_F(WindowClassesTest, NextFromTheSystemMenuEndsAtAClientThatDoesNotStep) {
    // With kCreateFrame the call returns the frame, and the nx_test window is its client.
    winsys::Hwnd f = CreateStdWindow(kCreateFrame, 0, "nx_test", "", winsys::WS_VISIBLE, 0, 0, 60,
                                     30, 0, 0, nullptr, nullptr);
    ASSERT_NE(f, 0u);
    ASSERT_NE(winsys::WindowFromId(f, winsys::FID_CLIENT), 0u);
    // RealProc leaves this command to DefaultWindowProc, so the client takes no step. That the
    // call returns at all shows the two windows do not pass it back and forth.
    EXPECT_EQ(winsys::SendMsg(f, winsys::WM_SYSCOMMAND, winsys::SC_NEXTWINDOW, 0), 0);
}

}  // namespace

}  // namespace desktop
