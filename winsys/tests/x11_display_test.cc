// The X11 display backend on a private Xvfb server: windows, keys, buttons, pixels and the
// clipboard as another X client sees and sends them.
// GoogleTest first: Xlib defines None, True and Status as macros.
#include <gtest/gtest.h>
// clang-format off
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "winsys/controls/frame.h"
#include "winsys/core/clipboard.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/testing/input_testing.h"
#include "winsys/tests/xvfb_server.h"
#include "winsys/x11/display.h"

namespace {

using namespace winsys;

constexpr int kScreenWidth = 640, kScreenHeight = 480;

using xvfb::Child;
using xvfb::Spawn;

struct Seen {
    uint32_t msg;
    MParam mp1, mp2;
};
std::vector<Seen> g_seen;
int g_focusLosses = 0;  // of the scene's window

MResult SceneProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    switch (msg) {
        case WM_PAINT: {
            Hps hps = BeginPaint(hwnd, 0, nullptr);
            SetRgbMode(hps, true);
            Rect r;
            QueryWindowRect(hwnd, &r);
            FillRect(hps, r, 0xFFFFF0);
            FillRect(hps, {10, 10, 60, 40}, 0xC03020);
            FillRect(hps, {70, 10, 120, 40}, 0x2060C0);
            SetColor(hps, 0x000000);
            CharStringPosAt(hps, {10, 60}, nullptr, 0, "Norvex on X: caf\xE9", nullptr);
            EndPaint(hps);
            return 0;
        }
        case WM_SETFOCUS:
            if (!LowWord(mp2)) ++g_focusLosses;
            return DefWindowProc(hwnd, msg, mp1, mp2);
        case WM_CHAR:
        case WM_CLOSE:
        case WM_VSCROLL:
        case WM_SIZE:
            g_seen.push_back({msg, mp1, mp2});
            return 0;
        default:
            if (IsMouseMessage(msg) && msg != WM_MOUSEMOVE) g_seen.push_back({msg, mp1, mp2});
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// A second scene, unlike the first everywhere.
MResult OtherSceneProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, mp1, mp2);
    Hps hps = BeginPaint(hwnd, 0, nullptr);
    SetRgbMode(hps, true);
    Rect r;
    QueryWindowRect(hwnd, &r);
    FillRect(hps, r, 0x208040);
    for (int32_t y = 0; y < r.top; y += 16) FillRect(hps, {0, y, r.right, y + 4}, 0xE0E060);
    SetColor(hps, 0xFFFFFF);
    CharStringPosAt(hps, {20, 100}, nullptr, 0, "the window above", nullptr);
    EndPaint(hps);
    return 0;
}

class X11DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_seen.clear();
        StartServer();
        if (IsSkipped() || HasFatalFailure()) return;
        unsetenv("NORVEX_HEADLESS");
        DisplayConnection c = OpenX11Display();
        ASSERT_TRUE(c.backend) << "the backend cannot reach the server";
        EXPECT_EQ(c.width, kScreenWidth);
        EXPECT_EQ(c.height, kScreenHeight);
        InitOptions o;
        o.width = c.width;
        o.height = c.height;
        o.backend = std::move(c.backend);
        ASSERT_TRUE(Initialize(std::move(o)));
        ASSERT_TRUE(RegisterClass("x11scene", SceneProc, 0, 0));
        ASSERT_TRUE(RegisterClass("x11other", OtherSceneProc, 0, 0));
        frame = CreateStdFrame(kDesktop, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER, "x11scene",
                               "Norvex test \xE9", 0, 0, &client);
        ASSERT_NE(frame, 0u);
        SetWindowPos(frame, 0, 40, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        SetFocus(client);
        xwin = AwaitWindow("Norvex test \xC3\xA9");
        ASSERT_NE(xwin, 0u) << "no X window named after the frame appeared";
        // The active frame's window takes the keyboard as soon as it can.
        ASSERT_TRUE(RunUntil([&] { return XFocus() == xwin; }));
        g_seen.clear();
    }

    void TearDown() override {
        if (IsInitialized()) Terminate();
        if (test_) XCloseDisplay(test_);
    }

    void StartServer() {
        std::string why;
        const std::string name = server_.Start(kScreenWidth, kScreenHeight, &why, serverArgs_);
        if (name.empty()) GTEST_SKIP() << why;
        test_ = XOpenDisplay(name.c_str());
        ASSERT_NE(test_, nullptr);
    }

    // Runs the stand-in's loop until `done` holds, checking at least every 10 ms; false after
    // `ms` without it.
    bool RunUntil(const std::function<bool()>& done, int ms = xvfb::kPatienceMs) {
        StartTimer(client, 77, 10);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        QueueMessage m;
        bool ok = done();
        while (!ok && std::chrono::steady_clock::now() < deadline && GetMsg(&m, 0, 0, 0)) {
            if (!(m.msg == WM_TIMER && m.hwnd == client && m.mp1 == 77)) DispatchMsg(m);
            ok = done();
        }
        StopTimer(client, 77);
        return ok;
    }

    Window XFocus() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(test_, &focus, &revert);
        return focus;
    }

    std::string Property(Window w, Atom property) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        std::string out;
        if (XGetWindowProperty(test_, w, property, 0, 1024, False, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            data && format == 8)
            out.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
        return out;
    }

    // The viewable top-level X window whose _NET_WM_NAME is `utf8Name`, as the server has it
    // now (0 when there is none).
    Window ViewableWindowNamed(const std::string& utf8Name) {
        const Atom netName = XInternAtom(test_, "_NET_WM_NAME", False);
        Window found = 0;
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        XQueryTree(test_, DefaultRootWindow(test_), &root, &parent, &children, &n);
        for (unsigned i = 0; i < n && !found; ++i) {
            XWindowAttributes a;
            if (Property(children[i], netName) == utf8Name &&
                XGetWindowAttributes(test_, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
        }
        XFree(children);
        return found;
    }
    // That window, once the program has shown it (running the program's loop meanwhile).
    Window AwaitWindow(const std::string& utf8Name) {
        Window found = 0;
        RunUntil([&] { return (found = ViewableWindowNamed(utf8Name)) != 0; });
        return found;
    }
    // That window, once the server has mapped it, while the program reads none of its input.
    Window AwaitWindowUnread(const std::string& utf8Name) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(xvfb::kPatienceMs);
        Window found = 0;
        while (!found && std::chrono::steady_clock::now() < deadline)
            found = ViewableWindowNamed(utf8Name);
        return found;
    }
    // A dialog-bordered frame of class `window_class` titled `title`, owned by the test's frame
    // and shown at (200, 200), 150 by 100. An answered box also comes to the top, active, with
    // the focus on its client.
    Hwnd OpenOwnedBox(const char* window_class, const char* title, bool activate) {
        Hwnd boxClient = 0;
        const Hwnd box = CreateStdFrame(kDesktop, 0, FCF_TITLEBAR | FCF_DLGBORDER, window_class,
                                        title, 0, 0, &boxClient);
        if (box == 0) return 0;
        SetOwner(box, frame);
        SetWindowPos(box, HWND_TOP, 200, 200, 150, 100,
                     SWP_MOVE | SWP_SIZE | SWP_SHOW |
                         (activate ? SWP_ZORDER | SWP_ACTIVATE : 0u));
        if (activate) SetFocus(boxClient);
        return box;
    }

    void Key(KeySym keysym, bool down) {
        KeyCode code = XKeysymToKeycode(test_, keysym);
        ASSERT_NE(code, 0) << "no key for keysym " << keysym;
        XTestFakeKeyEvent(test_, code, down ? True : False, CurrentTime);
        XFlush(test_);
    }
    void Tap(KeySym keysym, std::initializer_list<KeySym> held = {}) {
        for (KeySym h : held) Key(h, true);
        Key(keysym, true);
        Key(keysym, false);
        for (KeySym h : held) Key(h, false);
    }
    std::vector<Seen> Presses() {
        std::vector<Seen> out;
        for (const Seen& s : g_seen)
            if (s.msg == WM_CHAR && !(LowWord(s.mp1) & KC_KEYUP)) out.push_back(s);
        return out;
    }
    // The characters of the presses seen so far.
    std::string Typed() {
        std::string text;
        for (const Seen& s : Presses()) text += char(LowWord(s.mp2));
        return text;
    }

    void CheckScreenshot(const std::string& name);
    Surface Grab(Window w, int32_t width, int32_t height);
    // Checks (within a while) that the X window shows `expected`; writes both as PNGs.
    void ExpectShows(Window w, const Surface& expected, const std::string& name);
    void AwaitPainted();

    std::vector<std::string> serverArgs_;
    xvfb::Server server_;  // stopped after the display is closed
    Display* test_ = nullptr;
    Hwnd frame = 0, client = 0;
    Hwnd other = 0, otherClient = 0;  // a second frame, where a test makes one
    Window xwin = 0;
};

TEST_F(X11DisplayTest, FrameIsAnUndecoratedWindowThatFollowsTheFrame) {
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(test_, xwin, &a));
    EXPECT_EQ(a.width, 300);
    EXPECT_EQ(a.height, 200);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(test_, xwin, DefaultRootWindow(test_), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, kScreenHeight - 300);  // the frame's top edge at 100 + 200 from the bottom
    XClassHint cls{};
    ASSERT_TRUE(XGetClassHint(test_, xwin, &cls));
    EXPECT_STREQ(cls.res_class, "norvex");
    XFree(cls.res_name);
    XFree(cls.res_class);
    EXPECT_EQ(Property(xwin, XA_WM_NAME), "Norvex test \xE9");
    Atom motif = XInternAtom(test_, "_MOTIF_WM_HINTS", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(test_, xwin, motif, 0, 5, False, motif, &type, &format, &items,
                                 &after, &data),
              Success);
    ASSERT_EQ(items, 5u);
    auto* hints = reinterpret_cast<long*>(data);
    EXPECT_EQ(hints[0] & 2, 2);  // decorations given ...
    EXPECT_EQ(hints[2], 0);      // ... as none
    XFree(data);

    // The title and the frame's own moves reach the X window.
    SetWindowText(frame, "Renamed");
    SetWindowPos(frame, 0, 100, 50, 260, 180, SWP_MOVE | SWP_SIZE);
    EXPECT_TRUE(RunUntil([&] {
        XWindowAttributes b;
        XGetWindowAttributes(test_, xwin, &b);
        return Property(xwin, XA_WM_NAME) == "Renamed" && b.width == 260 && b.height == 180 &&
               b.x == 100 && b.y == kScreenHeight - 230;
    }));

    // A resize by someone else (the window manager) resizes the frame.
    XMoveResizeWindow(test_, xwin, 100, kScreenHeight - 230, 320, 210);
    XFlush(test_);
    EXPECT_TRUE(RunUntil([&] {
        WindowPos p;
        QueryWindowPos(frame, &p);
        return p.cx == 320 && p.cy == 210 && p.x == 100 && p.y == 20;
    }));

    // So does one of the maximised frame, which then is maximised no more and shows itself
    // whole at the new size.
    SendMsg(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(RunUntil([&] {
        XWindowAttributes b;
        XGetWindowAttributes(test_, xwin, &b);
        return b.width > 320;
    }));
    XMoveResizeWindow(test_, xwin, 60, kScreenHeight - 260, 280, 190);
    XFlush(test_);
    EXPECT_TRUE(RunUntil([&] {
        WindowPos p;
        QueryWindowPos(frame, &p);
        return p.cx == 280 && p.cy == 190 && p.x == 60 && p.y == 70;
    }));
    EXPECT_FALSE(GetWindowStyle(frame) & WS_MAXIMIZED);
    CheckScreenshot("x11_resized_from_outside");

    // The window manager's close request arrives as WM_CLOSE (at the client, as Close from the
    // system menu does).
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = xwin;
    close.xclient.message_type = XInternAtom(test_, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(test_, "WM_DELETE_WINDOW", False));
    XSendEvent(test_, xwin, False, NoEventMask, &close);
    XFlush(test_);
    EXPECT_TRUE(RunUntil([&] {
        for (const Seen& s : g_seen)
            if (s.msg == WM_CLOSE) return true;
        return false;
    }));
}

TEST_F(X11DisplayTest, DialogIsTransientForItsOwner) {
    const Hwnd dialog = OpenOwnedBox("x11scene", "A dialog", false);
    ASSERT_NE(dialog, 0u);
    Window dw = AwaitWindow("A dialog");
    ASSERT_NE(dw, 0u);
    Window owner = 0;
    ASSERT_TRUE(XGetTransientForHint(test_, dw, &owner));
    EXPECT_EQ(owner, xwin);
    DestroyWindow(dialog);
    EXPECT_TRUE(RunUntil([&] {
        XWindowAttributes a;
        return !XGetWindowAttributes(test_, dw, &a);  // gone from the server
    }));
}

TEST_F(X11DisplayTest, KeysArriveAsCharactersWithModifiersAndScanCodes) {
    struct Case {
        KeySym keysym;
        std::initializer_list<KeySym> held;
        uint16_t character, virtualKey, flags;  // flags that must be set
        uint8_t scan;
    };
    const Case cases[] = {
        {XK_a, {}, 'a', 0, KC_CHAR, 30},
        {XK_a, {XK_Shift_L}, 'A', 0, KC_CHAR | KC_SHIFT, 30},
        {XK_a, {XK_Control_L}, 'a', 0, KC_CHAR | KC_CTRL, 30},
        {XK_x, {XK_Alt_L}, 'x', 0, KC_CHAR | KC_ALT, 45},
        {XK_KP_Multiply, {}, '*', 0, KC_CHAR, 55},
        {XK_KP_Subtract, {}, '-', 0, KC_CHAR, 74},
        {XK_KP_End, {}, 0, VK_END, KC_VIRTUALKEY, 79},  // Num Lock is off
        {XK_Right, {}, 0, VK_RIGHT, KC_VIRTUALKEY, 100},
        {XK_F1, {}, 0, VK_F1, KC_VIRTUALKEY, 59},
        {XK_Return, {}, 13, VK_NEWLINE, KC_VIRTUALKEY | KC_CHAR, 28},
        {XK_Home, {XK_Control_R}, 0, VK_HOME, KC_VIRTUALKEY | KC_CTRL, 96},
        {XK_Control_R, {}, 0, VK_CTRL, KC_VIRTUALKEY | KC_CTRL, 91},
        {XK_Alt_R, {}, 0, VK_ALT, KC_VIRTUALKEY | KC_ALT, 94},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        Tap(c.keysym, c.held);
        // Each held modifier is a press of its own before the key.
        size_t want = c.held.size() + 1;
        ASSERT_TRUE(RunUntil([&] { return Presses().size() >= want; })) << "keysym " << c.keysym;
        Seen s = Presses().back();
        uint16_t flags = LowWord(s.mp1);
        EXPECT_EQ(LowWord(s.mp2), c.character) << "keysym " << c.keysym;
        EXPECT_EQ(HighWord(s.mp2), c.virtualKey) << "keysym " << c.keysym;
        EXPECT_EQ(flags & c.flags, c.flags) << "keysym " << c.keysym;
        EXPECT_EQ(uint8_t(s.mp1 >> 24), c.scan) << "keysym " << c.keysym;
        ASSERT_TRUE(RunUntil([&] { return g_seen.size() >= 2 * want; }));  // the releases
    }
    // Shift is known by its scan code while held (the break-key poll reads it so).
    Key(XK_Shift_R, true);
    EXPECT_TRUE(RunUntil([] { return (GetPhysKeyState(54) & kKeyDown) != 0; }));
    Key(XK_Shift_R, false);
    EXPECT_TRUE(RunUntil([] { return GetPhysKeyState(54) == 0; }));

    // A held key repeats (the server's own repeat, made quick) as presses marked as such.
    XkbSetAutoRepeatRate(test_, XkbUseCoreKbd, 50, 20);
    g_seen.clear();
    Key(XK_b, true);
    bool repeated = RunUntil([&] { return Presses().size() >= 2; });
    Key(XK_b, false);
    ASSERT_TRUE(repeated);
    EXPECT_FALSE(LowWord(Presses()[0].mp1) & KC_PREVDOWN);
    EXPECT_TRUE(LowWord(Presses()[1].mp1) & KC_PREVDOWN);
}

TEST_F(X11DisplayTest, FocusGoesToAnotherProgramAndComesBack) {
    ASSERT_TRUE(RunUntil([&] { return QueryActiveWindow() == frame && QueryFocus() == client; }));
    Window other = XCreateSimpleWindow(test_, DefaultRootWindow(test_), 400, 10, 50, 50, 0, 0, 0);
    XSelectInput(test_, other, StructureNotifyMask);
    XMapWindow(test_, other);
    XEvent e;
    do XWindowEvent(test_, other, StructureNotifyMask, &e);
    while (e.type != MapNotify);
    XSetInputFocus(test_, other, RevertToParent, CurrentTime);
    XFlush(test_);
    EXPECT_TRUE(RunUntil([] { return QueryActiveWindow() == 0 && QueryFocus() == 0; }));
    XSetInputFocus(test_, xwin, RevertToParent, CurrentTime);
    XFlush(test_);
    EXPECT_TRUE(RunUntil([&] { return QueryActiveWindow() == frame && QueryFocus() == client; }));
    EXPECT_EQ(XFocus(), xwin);
}

// A box that ends itself on Enter, as a question answered with its default button does.
MResult AnsweredOnEnterProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg == WM_CHAR && !(LowWord(mp1) & KC_KEYUP) && HighWord(mp2) == VK_NEWLINE) {
        DestroyWindow(GetParent(hwnd));
        return 0;
    }
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

// Keys typed ahead: a box answered the moment it is on the screen, before the program has read
// that the X focus went to it, and the text typed after the answer. Every key reaches the
// program, and the X focus lands back on the active window (not on the root window, where keys
// reach nobody while the pointer is elsewhere).
TEST_F(X11DisplayTest, KeysTypedAheadOfABoxAnsweredAtOnceAllArrive) {
    ASSERT_TRUE(RegisterClass("x11answer", AnsweredOnEnterProc, 0, 0));
    XTestFakeMotionEvent(test_, -1, kScreenWidth - 2, kScreenHeight - 2, CurrentTime);  // outside
    XSync(test_, False);
    const Hwnd box = OpenOwnedBox("x11answer", "Question", true);
    ASSERT_NE(box, 0u);
    // The box's X window is mapped, and the answer and the text are typed while the program
    // has not yet read so: it reads them together with the box's mapping.
    winsys::PumpInput();
    ASSERT_NE(AwaitWindowUnread("Question"), 0u) << "the box was never mapped";
    Tap(XK_Return);
    for (KeySym k : {XK_x, XK_y, XK_z}) Tap(k);
    XSync(test_, False);
    EXPECT_TRUE(RunUntil([&] { return Typed() == "xyz"; })) << "typed: " << Typed();
    EXPECT_FALSE(IsWindow(box));
    g_focusLosses = 0;
    // The X focus is back on the frame, and what is typed from now on arrives too.
    EXPECT_TRUE(RunUntil([&] { return XFocus() == xwin; })) << "the X focus is on " << XFocus();
    for (KeySym k : {XK_u, XK_v, XK_w}) Tap(k);
    EXPECT_TRUE(RunUntil([&] { return Typed() == "xyzuvw"; })) << "typed: " << Typed();
    EXPECT_EQ(QueryActiveWindow(), frame);
    EXPECT_EQ(QueryFocus(), client);
    // The box's focus events, read late, took nothing from the window the keys went back to.
    EXPECT_EQ(g_focusLosses, 0);
}

// Keys typed after a box that was answered once it held the X focus, before the program read
// the focus events of that move: the main window's losing the X focus to the box, read after
// the box went, is no loss to another program. The program takes in its input without showing
// anything first (as it does while it works); every key typed after the answer arrives and the
// X focus comes back to the frame.
TEST_F(X11DisplayTest, KeysTypedAfterABoxAnsweredBeforeItsFocusEventsWereReadAllArrive) {
    const Hwnd box = OpenOwnedBox("x11other", "Answered", true);
    ASSERT_NE(box, 0u);
    // The box's X window is mapped; the program reads nothing until the server has done so.
    winsys::PumpInput();
    const Window boxWindow = AwaitWindowUnread("Answered");
    ASSERT_NE(boxWindow, 0u) << "the box was never mapped";
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(xvfb::kPatienceMs);
    // The program asks the X focus for the box once it read that the box is mapped; the server
    // moves it, and the focus events of that move wait unread: the program reads its input
    // again only while the focus has not moved for a good while.
    while (std::chrono::steady_clock::now() < deadline) {
        const auto waited = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (XFocus() != boxWindow && std::chrono::steady_clock::now() < waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (XFocus() == boxWindow) break;
        winsys::PumpInput();
    }
    ASSERT_EQ(XFocus(), boxWindow) << "the box never took the X focus";
    // The box is answered (as a key already queued answers it) and gives the keys back.
    DestroyWindow(box);
    SetFocus(client);
    g_focusLosses = 0;
    for (KeySym k : {XK_x, XK_y, XK_z}) Tap(k);
    XSync(test_, False);
    winsys::PumpInput();
    EXPECT_TRUE(RunUntil([&] { return Typed() == "xyz"; })) << "typed: " << Typed();
    EXPECT_TRUE(RunUntil([&] { return XFocus() == xwin; })) << "the X focus is on " << XFocus();
    for (KeySym k : {XK_u, XK_v, XK_w}) Tap(k);
    EXPECT_TRUE(RunUntil([&] { return Typed() == "xyzuvw"; })) << "typed: " << Typed();
    EXPECT_EQ(QueryActiveWindow(), frame);
    EXPECT_EQ(QueryFocus(), client);
    EXPECT_EQ(g_focusLosses, 0);
}

TEST_F(X11DisplayTest, TypedCharactersArriveAsTheirUtf8BytesAndAltGrIsItsOwnKey) {
    // Spare keys made to type an e acute and a euro sign, and to be AltGr.
    int low = 0, high = 0;
    XDisplayKeycodes(test_, &low, &high);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(test_, KeyCode(low), high - low + 1, &perCode);
    std::vector<KeyCode> spare;
    for (int k = high; k >= low && spare.size() < 3; --k) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) empty = empty && map[(k - low) * perCode + i] == NoSymbol;
        if (empty) spare.push_back(KeyCode(k));
    }
    XFree(map);
    ASSERT_EQ(spare.size(), 3u);
    KeySym eacute = XK_eacute, euro = XK_EuroSign, altGr = XK_ISO_Level3_Shift;
    XChangeKeyboardMapping(test_, spare[0], 1, &eacute, 1);
    XChangeKeyboardMapping(test_, spare[1], 1, &euro, 1);
    XChangeKeyboardMapping(test_, spare[2], 1, &altGr, 1);
    XSync(test_, False);
    int alarms = AlarmCount();
    for (KeyCode k : {spare[1], spare[0]}) {
        XTestFakeKeyEvent(test_, k, True, CurrentTime);
        XTestFakeKeyEvent(test_, k, False, CurrentTime);
    }
    XFlush(test_);
    ASSERT_TRUE(RunUntil([&] { return Presses().size() >= 5; }));
    std::string typed;
    for (const auto& press : Presses()) typed += char(LowWord(press.mp2));
    EXPECT_EQ(typed, "\xE2\x82\xAC\xC3\xA9");  // the euro sign, then e acute
    EXPECT_EQ(AlarmCount(), alarms);

    g_seen.clear();
    XTestFakeKeyEvent(test_, spare[2], True, CurrentTime);
    XTestFakeKeyEvent(test_, spare[2], False, CurrentTime);
    XFlush(test_);
    ASSERT_TRUE(RunUntil([&] { return !Presses().empty(); }));
    EXPECT_EQ(HighWord(Presses()[0].mp2), VK_ALTGRAF);
    EXPECT_FALSE(LowWord(Presses()[0].mp1) & KC_ALT);  // AltGr is not Alt
}

TEST_F(X11DisplayTest, ClicksDoubleClicksAndTheWheel) {
    // Long enough that a slow machine cannot split the double click below.
    SetSysValue(SV_DBLCLKTIME, 10000);
    // The client's point (20, 30) from its bottom-left corner, on the screen.
    Point p{20, 30};
    MapWindowPoints(client, kDesktop, &p, 1);
    XTestFakeMotionEvent(test_, 0, p.x, kScreenHeight - 1 - p.y, CurrentTime);
    XTestFakeButtonEvent(test_, 1, True, CurrentTime);
    XTestFakeButtonEvent(test_, 1, False, CurrentTime);
    XFlush(test_);
    ASSERT_TRUE(RunUntil([] { return g_seen.size() >= 2; }));
    EXPECT_EQ(g_seen[0].msg, WM_BUTTON1DOWN);
    EXPECT_EQ(LowShort(g_seen[0].mp1), 20);
    EXPECT_EQ(HighShort(g_seen[0].mp1), 30);
    EXPECT_EQ(g_seen[1].msg, WM_BUTTON1UP);

    g_seen.clear();
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(test_, 1, True, CurrentTime);
        XTestFakeButtonEvent(test_, 1, False, CurrentTime);
    }
    XTestFakeButtonEvent(test_, 4, True, CurrentTime);
    XTestFakeButtonEvent(test_, 4, False, CurrentTime);
    XFlush(test_);
    ASSERT_TRUE(RunUntil([] { return g_seen.size() >= 7; }));
    // The first of these presses follows the click above within the double-click time: a
    // double click; the next one starts a new series. One notch of the wheel scrolls three
    // lines.
    std::vector<uint32_t> msgs;
    for (const Seen& s : g_seen) msgs.push_back(s.msg);
    EXPECT_EQ(msgs, (std::vector<uint32_t>{WM_BUTTON1DBLCLK, WM_BUTTON1UP, WM_BUTTON1DOWN,
                                           WM_BUTTON1UP, WM_VSCROLL, WM_VSCROLL, WM_VSCROLL}));
    for (size_t i = 4; i < g_seen.size(); ++i) EXPECT_EQ(HighWord(g_seen[i].mp2), SB_LINEUP);
}

// The same without shared memory: the pixels go through the connection.
class X11DisplayWithoutSharedMemoryTest : public X11DisplayTest {
  protected:
    X11DisplayWithoutSharedMemoryTest() { serverArgs_ = {"-extension", "MIT-SHM"}; }
};

TEST_F(X11DisplayTest, TheCaptureHoldsThePointerOutsideTheWindow) {
    SetCapture(client);
    // Held by the backend's grab: another program cannot grab it.
    auto grabbedElsewhere = [&] {
        int r = XGrabPointer(test_, DefaultRootWindow(test_), False, ButtonPressMask, GrabModeAsync,
                             GrabModeAsync, None, None, CurrentTime);
        if (r == GrabSuccess) XUngrabPointer(test_, CurrentTime);
        XSync(test_, False);
        return r == AlreadyGrabbed;
    };
    ASSERT_TRUE(RunUntil(grabbedElsewhere));
    XTestFakeMotionEvent(test_, 0, 600, 450, CurrentTime);  // far outside the frame
    XTestFakeButtonEvent(test_, 1, True, CurrentTime);
    XTestFakeButtonEvent(test_, 1, False, CurrentTime);
    XFlush(test_);
    ASSERT_TRUE(RunUntil([] { return g_seen.size() >= 2; }));
    Point p{600, kScreenHeight - 1 - 450};
    MapWindowPoints(kDesktop, client, &p, 1);
    EXPECT_EQ(g_seen[0].msg, WM_BUTTON1DOWN);
    EXPECT_EQ(LowShort(g_seen[0].mp1), p.x);
    EXPECT_EQ(HighShort(g_seen[0].mp1), p.y);
    SetCapture(0);
    EXPECT_TRUE(RunUntil([&] { return !grabbedElsewhere(); }));
}

TEST_F(X11DisplayTest, ScreenshotEqualsTheHeadlessPicture) {
    EXPECT_TRUE(XShmQueryExtension(test_));
    CheckScreenshot("x11_screenshot");
}

TEST_F(X11DisplayWithoutSharedMemoryTest, ScreenshotEqualsTheHeadlessPicture) {
    EXPECT_FALSE(XShmQueryExtension(test_));
    CheckScreenshot("x11_screenshot_noshm");
}

Surface X11DisplayTest::Grab(Window w, int32_t width, int32_t height) {
    Surface shown(width, height);
    XImage* image = XGetImage(test_, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return {};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            shown.Set(x, height - 1 - y, 0xFF000000 | uint32_t(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return shown;
}

void X11DisplayTest::ExpectShows(Window w, const Surface& expected, const std::string& name) {
    Surface shown;
    RunUntil([&] { return (shown = Grab(w, expected.Width(), expected.Height())) == expected; });
    std::string dir = ::testing::TempDir();
    ASSERT_TRUE(WritePng(dir + name + ".png", shown));  // for a person to look at
    ASSERT_TRUE(WritePng(dir + name + "_headless.png", expected));
    EXPECT_TRUE(shown == expected)
        << "compare " << dir << name << ".png with " << dir << name << "_headless.png";
}

void X11DisplayTest::AwaitPainted() {
    ASSERT_TRUE(RunUntil([&] {
        for (Hwnd h : {client, frame, other, otherClient}) {
            Rect r;
            if (h && QueryUpdateRect(h, &r)) return false;
        }
        return true;
    }));
}

void X11DisplayTest::CheckScreenshot(const std::string& name) {
    AwaitPainted();
    // Everything painted is shown once the loop has gone idle.
    ExpectShows(xwin, CaptureWindow(frame), name);
}

// The text cursor shows as the inverted pixels under it, steadily; moved or hidden, it leaves
// the window's own pixels behind. The window's pixels themselves never hold it.
TEST_F(X11DisplayTest, TheTextCursorShowsInvertedAndLeavesNoTrace) {
    AwaitPainted();
    const Surface plain = CaptureWindow(frame);
    Point at{20, 50};  // the cursor's bottom-left corner in the client, in the frame
    ASSERT_TRUE(MapWindowPoints(client, frame, &at, 1));
    Surface withCursor = plain;
    for (int32_t y = at.y; y < at.y + 16; ++y)
        for (int32_t x = at.x; x < at.x + 2; ++x)
            withCursor.Set(x, y, withCursor.Get(x, y) ^ 0x00FFFFFF);

    ASSERT_TRUE(CreateCursor(client, 20, 50, 2, 16, 0));
    ASSERT_TRUE(ShowCursor(client, true));
    ExpectShows(xwin, withCursor, "x11_text_cursor");
    EXPECT_TRUE(CaptureWindow(frame) == plain);
    ASSERT_TRUE(MoveCursor(client, 200, 50));
    ASSERT_TRUE(ShowCursor(client, false));
    ExpectShows(xwin, plain, "x11_text_cursor_hidden");
    ASSERT_TRUE(DestroyCursor(client));
}

TEST_F(X11DisplayTest, OverlappingWindowsEachShowOnlyTheirOwnPixels) {
    other = CreateStdFrame(kDesktop, 0, FCF_TITLEBAR | FCF_SIZEBORDER, "x11other", "Above", 0, 0,
                           &otherClient);
    ASSERT_NE(other, 0u);
    // Over the right half of the first frame, active, and so over it in X's stacking as well.
    SetWindowPos(other, HWND_TOP, 200, 150, 250, 200,
                 SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    Window above = AwaitWindow("Above");
    ASSERT_NE(above, 0u);
    ASSERT_TRUE(RunUntil([&] { return XFocus() == above; }));
    AwaitPainted();
    ASSERT_EQ(WindowFromPoint(kDesktop, {220, 170}, false), other);
    ExpectShows(above, CaptureWindow(other), "x11_overlap_above");

    // Someone else (the window manager, on a click) brings the lower one to the top of the
    // screen while the desktop keeps its order: it shows its own pixels where the other one
    // covers it on the desktop.
    Surface desktopBefore = CaptureDesktop();
    // What the first frame shows on its own: the headless picture with it on top.
    SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    AwaitPainted();
    Surface ownPixels = CaptureWindow(frame);
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    AwaitPainted();
    EXPECT_TRUE(CaptureDesktop() == desktopBefore);
    // The active one is on top on the screen too (the backend brings it there when it next
    // pumps), before the lower one is raised there.
    auto aboveOnScreen = [&] {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        XQueryTree(test_, DefaultRootWindow(test_), &root, &parent, &children, &n);
        std::vector<Window> order(children, children + n);  // bottom first
        XFree(children);
        auto at = [&](Window w) { return std::find(order.begin(), order.end(), w); };
        return at(above) > at(xwin);
    };
    PumpInput();
    ASSERT_TRUE(RunUntil(aboveOnScreen));
    XRaiseWindow(test_, xwin);
    XFlush(test_);
    ASSERT_TRUE(RunUntil([&] { return !aboveOnScreen(); }));
    // Whatever the server exposes, a repaint of the lower frame shows it whole.
    InvalidateRect(frame, nullptr, true);
    ExpectShows(xwin, ownPixels, "x11_overlap_below");
    EXPECT_TRUE(WritePng(::testing::TempDir() + "x11_overlap_desktop.png", CaptureDesktop()));
}

// The little of a window manager the iconic state needs, run on the test's own connection:
// it maps what asks to be mapped, iconifies on WM_CHANGE_STATE, and keeps WM_STATE, as any
// window manager does; Iconify and Deiconify are what its task bar does on a click.
class MiniWindowManager {
  public:
    explicit MiniWindowManager(Display* display) : display_(display) {
        wmState_ = XInternAtom(display_, "WM_STATE", False);
        changeState_ = XInternAtom(display_, "WM_CHANGE_STATE", False);
        XSelectInput(display_, DefaultRootWindow(display_),
                     SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~MiniWindowManager() {
        XSelectInput(display_, DefaultRootWindow(display_), NoEventMask);
        XSync(display_, False);
    }
    // Takes a window that was mapped before the manager started.
    void Adopt(Window w) { SetState(w, NormalState); }
    void Iconify(Window w) {
        XUnmapWindow(display_, w);
        SetState(w, IconicState);
    }
    void Deiconify(Window w) {
        XMapRaised(display_, w);
        SetState(w, NormalState);
    }
    long State(Window w) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        long state = -1;
        if (XGetWindowProperty(display_, w, wmState_, 0, 2, False, wmState_, &type, &format,
                               &items, &after, &data) == Success &&
            data && items >= 1)
            state = reinterpret_cast<long*>(data)[0];
        XFree(data);
        return state;
    }
    // Handles what has arrived.
    void Pump() {
        while (XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == MapRequest) {
                XWMHints* hints = XGetWMHints(display_, e.xmaprequest.window);
                bool iconic = State(e.xmaprequest.window) == -1 && hints &&
                              (hints->flags & StateHint) && hints->initial_state == IconicState;
                XFree(hints);
                if (iconic)
                    SetState(e.xmaprequest.window, IconicState);
                else
                    Deiconify(e.xmaprequest.window);
            } else if (e.type == ConfigureRequest) {
                const XConfigureRequestEvent& r = e.xconfigurerequest;
                XWindowChanges c{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
                XConfigureWindow(display_, r.window, unsigned(r.value_mask), &c);
            } else if (e.type == ClientMessage && e.xclient.message_type == changeState_ &&
                       e.xclient.data.l[0] == IconicState) {
                Iconify(e.xclient.window);
            }
        }
        XFlush(display_);
    }

  private:
    void SetState(Window w, long state) {
        long data[2] = {state, 0};
        XChangeProperty(display_, w, wmState_, wmState_, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(data), 2);
    }

    Display* display_;
    Atom wmState_, changeState_;
};

TEST_F(X11DisplayTest, MinimisedFrameIsIconifiedAndTheTaskBarRestoresIt) {
    MiniWindowManager wm(test_);
    wm.Adopt(xwin);
    auto viewable = [&] {
        XWindowAttributes a;
        return XGetWindowAttributes(test_, xwin, &a) && a.map_state == IsViewable &&
               a.width == 300 && a.height == 200;
    };
    auto minimized = [&] { return (GetWindowStyle(frame) & WS_MINIMIZED) != 0; };
    auto until = [&](const std::function<bool()>& done) {
        return RunUntil([&] {
            wm.Pump();
            return done();
        });
    };

    // The frame's own minimise (its button, its system menu) iconifies the X window.
    SendMsg(frame, WM_SYSCOMMAND, SC_MINIMIZE, MakeParam(CMDSRC_MENU, 0));
    ASSERT_TRUE(minimized());
    EXPECT_TRUE(until([&] { return wm.State(xwin) == IconicState && !viewable(); }));

    // A click on it in the task bar: the frame is restored, at its size and place.
    wm.Deiconify(xwin);
    EXPECT_TRUE(until([&] { return !minimized() && viewable(); }));
    WindowPos p;
    QueryWindowPos(frame, &p);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 100);
    EXPECT_EQ(p.cx, 300);
    EXPECT_EQ(p.cy, 200);
    CheckScreenshot("x11_restored");

    // Iconified by the task bar: the frame minimises; restored by its own command (the window
    // list, Alt+F5): the X window comes back.
    wm.Iconify(xwin);
    EXPECT_TRUE(until(minimized));
    SendMsg(frame, WM_SYSCOMMAND, SC_RESTORE, MakeParam(CMDSRC_MENU, 0));
    EXPECT_TRUE(until([&] { return wm.State(xwin) == NormalState && viewable(); }));
    EXPECT_FALSE(minimized());

    // A frame shown already minimised starts iconic.
    Hwnd iconClient = 0;
    Hwnd iconFrame = CreateStdFrame(kDesktop, 0, FCF_TITLEBAR | FCF_MINBUTTON, "x11scene",
                                    "Starts minimised", 0, 0, &iconClient);
    SetWindowPos(iconFrame, 0, 300, 50, 200, 150, SWP_MOVE | SWP_SIZE);
    SetWindowPos(iconFrame, 0, 0, 0, 0, 0, SWP_MINIMIZE | SWP_SHOW);
    Atom netName = XInternAtom(test_, "_NET_WM_NAME", False);
    Window iconWin = 0;
    EXPECT_TRUE(until([&] {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        XQueryTree(test_, DefaultRootWindow(test_), &root, &parent, &children, &n);
        for (unsigned i = 0; i < n; ++i)
            if (Property(children[i], netName) == "Starts minimised") iconWin = children[i];
        XFree(children);
        return iconWin && wm.State(iconWin) == IconicState;
    }));
}

TEST_F(X11DisplayTest, WithoutAWindowManagerAMinimisedFrameShowsItsOwnIcon) {
    auto xRect = [&] {
        XWindowAttributes a{};
        XGetWindowAttributes(test_, xwin, &a);
        return a.map_state == IsViewable ? Rect{a.x, kScreenHeight - a.y - a.height, a.x + a.width,
                                                kScreenHeight - a.y}
                                         : Rect{};
    };
    SendMsg(frame, WM_SYSCOMMAND, SC_MINIMIZE, MakeParam(CMDSRC_MENU, 0));
    WindowPos icon;
    QueryWindowPos(frame, &icon);
    ASSERT_LT(icon.cx, 300);  // the icon's size
    Rect iconRect{icon.x, icon.y, icon.x + icon.cx, icon.y + icon.cy};
    EXPECT_TRUE(RunUntil([&] { return xRect() == iconRect; }));
    AwaitPainted();
    ExpectShows(xwin, CaptureWindow(frame), "x11_icon");

    SendMsg(frame, WM_SYSCOMMAND, SC_RESTORE, MakeParam(CMDSRC_MENU, 0));
    EXPECT_TRUE(RunUntil([&] { return xRect() == Rect{40, 100, 340, 300}; }));
    CheckScreenshot("x11_icon_restored");
}

// Runs `argv` with its standard output read through the stand-in's loop (the backend must keep
// answering the selection meanwhile); answers what it wrote.
std::string OutputThroughLoop(const std::vector<std::string>& argv,
                              const std::function<bool(const std::function<bool()>&)>& run) {
    Child c = Spawn(argv, 1, false);
    if (c.pid < 0) return "<cannot start " + argv[0] + ">";
    std::string out;
    bool ended = false;
    WatchFd(c.fd, POLLIN, [&](int fd, short) {
        char buf[65536];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, size_t(n));
        } else {
            ended = true;
            UnwatchFd(fd);
        }
    });
    run([&] { return ended; });
    UnwatchFd(c.fd);
    close(c.fd);
    waitpid(c.pid, nullptr, 0);
    return out;
}

TEST_F(X11DisplayTest, ClipboardTextReachesOtherProgramsAndBack) {
    if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed";
    auto run = [&](const std::function<bool()>& done) { return RunUntil(done); };
    auto copy = [&](const std::string& text) {
        ASSERT_TRUE(OpenClipboard(client));
        EmptyClipboard();
        SetClipboardData(CF_TEXT, text.c_str(), text.size() + 1);
        CloseClipboard();
    };
    // The editor's bytes are UTF-8: handed out as they are, byte for byte.
    const std::string mixed = "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\n";
    copy(mixed);
    EXPECT_EQ(OutputThroughLoop({"xclip", "-selection", "clipboard", "-o"}, run), mixed);
    EXPECT_EQ(OutputThroughLoop(
                  {"xclip", "-selection", "clipboard", "-o", "-t", "text/plain;charset=utf-8"}, run),
              mixed);
    EXPECT_EQ(OutputThroughLoop({"xclip", "-selection", "clipboard", "-o", "-t", "STRING"}, run),
              "caf\xE9 ? ?\n");
    // A byte that is no UTF-8 (a Latin-1 e acute) reaches other programs as U+FFFD.
    copy("caf\xE9 au lait\n");
    EXPECT_EQ(OutputThroughLoop({"xclip", "-selection", "clipboard", "-o"}, run),
              "caf\xEF\xBF\xBD au lait\n");
    // Large enough to go in pieces.
    std::string big;
    for (int i = 0; big.size() < 300000; ++i) big += "line " + std::to_string(i) + " \xC3\xA9\n";
    copy(big);
    EXPECT_TRUE(OutputThroughLoop({"xclip", "-selection", "clipboard", "-o"}, run) == big);

    // A copy of private formats alone gives other programs no text; the formats go out under
    // private targets of their names in capitals, byte for byte, for other editor processes.
    ASSERT_TRUE(OpenClipboard(client));
    EmptyClipboard();
    SetClipboardData(AddAtom("norvex private"), "p\0q", 3);
    CloseClipboard();
    EXPECT_EQ(OutputThroughLoop({"xclip", "-selection", "clipboard", "-o"}, run), "");
    EXPECT_EQ(OutputThroughLoop({"xclip", "-selection", "clipboard", "-o", "-t",
                                 "NORVEX_FORMAT:NORVEX PRIVATE"},
                                run),
              std::string("p\0q", 3));
    const std::string targets =
        OutputThroughLoop({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}, run);
    EXPECT_NE(targets.find("NORVEX_FORMAT:NORVEX PRIVATE"), std::string::npos) << targets;
    EXPECT_EQ(targets.find("UTF8_STRING"), std::string::npos) << targets;

    // The other way: xclip owns the clipboard and stays in the background to serve it.
    auto paste = [&](const std::string& utf8) {
        Atom clipboard = XInternAtom(test_, "CLIPBOARD", False);
        Window before = XGetSelectionOwner(test_, clipboard);
        Child c = Spawn({"xclip", "-selection", "clipboard", "-i"}, 0, true);
        EXPECT_GT(c.pid, 0);
        for (size_t at = 0; at < utf8.size();) {
            ssize_t n = write(c.fd, utf8.data() + at, utf8.size() - at);
            if (n <= 0) break;
            at += size_t(n);
        }
        close(c.fd);
        waitpid(c.pid, nullptr, 0);
        // xclip's background half takes the clipboard after the foreground half has ended.
        EXPECT_TRUE(RunUntil([&] { return XGetSelectionOwner(test_, clipboard) != before; }));
        std::string got;
        EXPECT_TRUE(OpenClipboard(client));
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (QueryClipboardData(CF_TEXT, &data, &size))
            got.assign(reinterpret_cast<const char*>(data), size);
        CloseClipboard();
        return got;
    };
    // UTF-8 from other programs arrives byte for byte.
    EXPECT_EQ(paste("\xC3\xBCnic\xC3\xB6"
                    "de \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80 end"),
              "\xC3\xBCnic\xC3\xB6"
              "de \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80 end");
    std::string bigUtf8, bigText;
    for (int i = 0; bigUtf8.size() < 1500000; ++i) {
        bigUtf8 += "row " + std::to_string(i) + "\n";
        bigText += "row " + std::to_string(i) + "\r\n";
    }
    std::string got = paste(bigUtf8);
    EXPECT_EQ(got.size(), bigText.size());
    EXPECT_TRUE(got == bigText);

    // Lines end in LF on X and in CR LF in the stand-in's text, both ways; a lone CR stays.
    EXPECT_EQ(paste("a\nb"), "a\r\nb");
    EXPECT_EQ(paste("c\rd\n"), "c\rd\r\n");
    copy("a\r\nb");
    EXPECT_EQ(OutputThroughLoop({"xclip", "-selection", "clipboard", "-o"}, run), "a\nb");
    copy("c\rd\r\n");
    EXPECT_EQ(OutputThroughLoop({"xclip", "-selection", "clipboard", "-o"}, run), "c\rd\n");
}

}  // namespace
