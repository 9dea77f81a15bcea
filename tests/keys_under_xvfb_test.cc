// The editor program on a private X server, driven through the X test extension as a user
// drives it, for what its keys do over time: Ctrl+Z pressed more often than there are changes
// stops at the original text and Ctrl+Y at the last edit; after a window manager's Alt shortcut
// (openbox's window menu and its Alt+F4) the keys and the mouse work at once; a file handed over
// by a second start while a form is open opens when the form closes; keys recorded with
// Ctrl+Shift+R and played back 100 times with Ctrl+Shift+P make the edits a script makes.
// Files are checked byte for byte; the screen is saved as PNGs.
#include "winsys/tests/xvfb_server.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <array>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/tests/temp_dir.h"
#include "tests/nx_xvfb_fixture.h"
#include "winsys/base/surface.h"
#include "winsys/testing/png_io.h"

using namespace ::common;
using namespace ::platform;

namespace {

constexpr int kKeysScreenWidth = 800, kKeysScreenHeight = 600;
using xvfb::kPatienceMs;
// The status line's REC field while a recording runs: white on maroon.
constexpr uint32_t kRecordingBack = 0x800000;
// The status line's strip in the editor's main window (its top left corner 0, 0).
constexpr int kStatusTop = 420, kStatusHeight = 26;
// In the editor's main window (its top left corner 0, 0), with the document maximized in it: a
// point in the text's first column, and the middle of the text's second line (below the
// top-of-file line and the first line).
constexpr int kTextLeft = 8, kSecondLineMiddle = 85;

class KeysUnderXvfb : public xvfb::NxXvfbFixture {
  protected:
    KeysUnderXvfb() : NxXvfbFixture(kKeysScreenWidth, kKeysScreenHeight, "nxkeys") {}

    // The editor started on the file, which holds `text`, holding the keyboard and settled.
    void StartOn(const std::string& name, const std::string& text) {
        std::ofstream(dir_.File(name), std::ios::binary) << text;
        StartHoldingKeys(name);
    }
    // The pointer moves there and, once the editor took that in, clicks.
    void Click(int x, int y) {
        XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
        XFlush(x_);
        Settle();
        XTestFakeButtonEvent(x_, 1, True, CurrentTime);
        XTestFakeButtonEvent(x_, 1, False, CurrentTime);
        XFlush(x_);
    }
    // Ctrl+S, and the file's bytes once they are `want` (what they are when they never get so).
    std::string SaveAndRead(const std::string& file, const std::string& want) {
        Settle();
        Press(XK_s, XK_Control_L);
        WaitFor([&] { return ReadFile(dir_.File(file)) == want; }, kPatienceMs);
        return ReadFile(dir_.File(file));
    }

    // Where the window that has the keyboard stands on the screen (its top left corner).
    std::pair<int, int> FocusOrigin() {
        Window focus = 0, child = 0;
        int revert = 0, x = 0, y = 0;
        XGetInputFocus(x_, &focus, &revert);
        if (focus > PointerRoot)
            XTranslateCoordinates(x_, focus, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
        return {x, y};
    }
    // Waits until no other client holds the pointer frozen. A window manager that focuses on
    // click grabs the button and lets the press through to the window only after it has looked
    // at it, while keys typed meanwhile go straight on: a key typed before that would overtake
    // the click. True once the test could grab the pointer itself (it lets it go at once).
    bool AwaitPointerFree() {
        return WaitFor(
            [&] {
                const int grabbed = XGrabPointer(x_, DefaultRootWindow(x_), False, 0, GrabModeAsync,
                                                 GrabModeAsync, None, None, CurrentTime);
                if (grabbed != GrabSuccess) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    return false;
                }
                XUngrabPointer(x_, CurrentTime);
                XSync(x_, False);
                return true;
            },
            kPatienceMs);
    }
    // Where the focus window lies on the screen and how large it is.
    std::array<int, 4> FocusGeometry() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        XWindowAttributes attributes{};
        if (focus <= PointerRoot || !XGetWindowAttributes(x_, focus, &attributes)) return {};
        const auto [x, y] = FocusOrigin();
        return {x, y, attributes.width, attributes.height};
    }

    // The whole screen as a PNG beside the test's other output; the set of colors seen.
    std::set<uint32_t> Screenshot(const std::string& name) {
        Settle();
        const winsys::Surface screen = GrabScreen(0, 0, kKeysScreenWidth, kKeysScreenHeight);
        std::set<uint32_t> colors;
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x) colors.insert(screen.Row(y)[x] & 0xFFFFFF);
        EXPECT_TRUE(winsys::WritePng(::testing::TempDir() + name, screen));
        return colors;
    }

    // True while REC on the status line is lit: its color is in the status line's strip.
    bool RecordingShown() {
        Settle();
        const auto [left, top] = FocusOrigin();
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), left, top + kStatusTop, 600,
                                  kStatusHeight, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        bool lit = false;
        for (int y = 0; y < kStatusHeight && !lit; ++y)
            for (int x = 0; x < 600 && !lit; ++x)
                lit = (XGetPixel(image, x, y) & 0xFFFFFF) == kRecordingBack;
        XDestroyImage(image);
        return lit;
    }

    // The viewable windows on the screen's root (a window manager's menu is one of them).
    std::set<Window> PopUps() {
        std::set<Window> shown;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count))
            return shown;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable)
                shown.insert(children[i]);
        }
        if (children != nullptr) XFree(children);
        return shown;
    }
    // True while a window not among `before` is on the screen.
    bool NewPopUpShown(const std::set<Window>& before) {
        for (const Window w : PopUps())
            if (before.count(w) == 0) return true;
        return false;
    }
};

// Three lines; on the third "zz2" is typed, the cursor moves right and "abc" is typed. Ctrl+Z
// takes back "abc", then "zz2", then finds nothing more and stays at the original text however
// often it is pressed; Ctrl+Y brings back "zz2", then "abc", then stays at the last edit however
// often it is pressed, and Ctrl+Z takes them back again and stops at the original text again:
// no press ever shows a text the edits did not make. The file is saved between the presses: a
// save does not break the run.
TEST_F(KeysUnderXvfb, UndoStopsAtTheOriginalTextAndRedoAtTheLastEdit) {
    const std::string original = "line1\nline2\nline3\n";
    StartOn("u.txt", original);
    Press(XK_Down);
    Press(XK_Down);
    Type("zz2");
    Press(XK_Right);
    Type("abc");
    const std::string edited = "line1\nline2\nzz2labcine3\n";
    ASSERT_EQ(SaveAndRead("u.txt", edited), edited);

    struct Step {
        KeySym key;
        const char* third_line;
    };
    const Step steps[] = {
        {XK_z, "zz2line3"}, {XK_z, "line3"},       {XK_z, "line3"}, {XK_z, "line3"},
        {XK_z, "line3"},    {XK_z, "line3"},       {XK_y, "zz2line3"},
        {XK_y, "zz2labcine3"}, {XK_y, "zz2labcine3"}, {XK_y, "zz2labcine3"},
        {XK_z, "zz2line3"}, {XK_z, "line3"},       {XK_z, "line3"}, {XK_z, "line3"},
        {XK_z, "line3"},    {XK_y, "zz2line3"},    {XK_z, "line3"}, {XK_z, "line3"},
    };
    int press = 0;
    for (const Step& step : steps) {
        ++press;
        Press(step.key, XK_Control_L);
        const std::string want = "line1\nline2\n" + std::string(step.third_line) + "\n";
        ASSERT_EQ(SaveAndRead("u.txt", want), want)
            << "after press " << press << " (Ctrl+" << (step.key == XK_z ? "Z" : "Y") << ")";
    }
    Screenshot("keys_under_xvfb_undone_to_the_start.png");
    // The cursor stands where the last change was taken back.
    Type("q");
    EXPECT_EQ(SaveAndRead("u.txt", "line1\nline2\nqline3\n"), "line1\nline2\nqline3\n");
    Leave();
}

// Alt goes down in the editor and comes up in another program's window (as when a window
// manager's shortcut takes the keyboard): back in the editor, keys type and save, with or
// without a window manager.
TEST_F(KeysUnderXvfb, AltLetGoInAnotherWindowIsNotHeldAfterwards) {
    StartOn("a.txt", "text\n");
    Window editor = 0;
    int revert = 0;
    XGetInputFocus(x_, &editor, &revert);
    ASSERT_GT(editor, PointerRoot);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window other = XCreateWindow(x_, DefaultRootWindow(x_), 600, 500, 50, 50, 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect, &attributes);
    XMapWindow(x_, other);
    XSync(x_, False);
    Key(XK_Alt_L, true);
    Settle();
    XSetInputFocus(x_, other, RevertToParent, CurrentTime);
    XSync(x_, False);
    Key(XK_Alt_L, false);
    XSetInputFocus(x_, editor, RevertToParent, CurrentTime);
    XSync(x_, False);
    Settle();
    Type("ok");
    EXPECT_EQ(SaveAndRead("a.txt", "oktext\n"), "oktext\n");
    XDestroyWindow(x_, other);
    Leave();
}

// openbox's window menu (Alt+Space, then Maximize) and its Alt+F4 (then Cancel in the editor's
// Quit question) take Alt's release for themselves: afterwards typed keys still type and save,
// and a click still places the cursor.
TEST_F(KeysUnderXvfb, KeysAndClicksWorkAfterAWindowManagersAltShortcut) {
    if (!StartOpenbox()) GTEST_SKIP() << "openbox is not installed (Debian package openbox)";
    StartOn("w.txt", "one\ntwo\n");

    // Alt+Space opens openbox's window menu, which holds the keyboard until an item is taken:
    // "x" takes Maximize.
    const std::set<Window> before = PopUps();
    const std::array<int, 4> restored = FocusGeometry();
    Key(XK_Alt_L, true);
    Press(XK_space);
    const bool menu_shown = WaitFor([&] { return NewPopUpShown(before); }, kPatienceMs);
    Screenshot("keys_under_xvfb_window_menu.png");
    ASSERT_TRUE(menu_shown) << "openbox's window menu never opened";
    Key(XK_Alt_L, false);
    Type("x");
    ASSERT_TRUE(WaitFor([&] { return !NewPopUpShown(before); }, kPatienceMs));
    ASSERT_TRUE(WaitFor([&] { return FocusTitle().rfind("Norvex", 0) == 0; }, kPatienceMs));
    // The click below is aimed at the maximized window: on a busy machine the window manager
    // may move and size it only after the menu has gone.
    std::array<int, 4> last = restored;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::array<int, 4> now = FocusGeometry();
            const bool settled = now != restored && now == last;
            last = now;
            if (!settled) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return settled;
        },
        kPatienceMs))
        << "the window was never maximized";
    Settle();
    Type("ok");
    EXPECT_EQ(SaveAndRead("w.txt", "okone\ntwo\n"), "okone\ntwo\n")
        << "typed keys were lost after the window menu";
    // A click at the start of the second line places the cursor there, and keys type there.
    const auto [left, top] = FocusOrigin();
    Click(left + kTextLeft, top + kSecondLineMiddle);
    ASSERT_TRUE(AwaitPointerFree()) << "the window manager kept the pointer";
    Settle();
    Type("k");
    EXPECT_EQ(SaveAndRead("w.txt", "okone\nktwo\n"), "okone\nktwo\n")
        << "the click or the key was lost after the window menu";

    // Alt+F4 is openbox's: the editor is asked to close, asks about the unsaved change, and
    // Esc cancels; keys type and save afterwards.
    Type("i");
    Press(XK_F4, XK_Alt_L);
    ASSERT_TRUE(WaitFor([&] { return FocusTitle() == "Quit"; }, kPatienceMs))
        << "no question was asked; in front: " << FocusTitle();
    Press(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return FocusTitle().rfind("Norvex", 0) == 0; }, kPatienceMs));
    Settle();
    Screenshot("keys_under_xvfb_after_alt_f4.png");
    Type("m");
    EXPECT_EQ(SaveAndRead("w.txt", "okone\nkimtwo\n"), "okone\nkimtwo\n")
        << "typed keys were lost after Alt+F4";
    Leave();
}

// A second start hands its file over while Go to Line's form is open: it ends at once, and the
// file opens in a window of its own as soon as the form closes.
TEST_F(KeysUnderXvfb, AFileHandedOverWhileAFormIsOpenOpensWhenItCloses) {
    std::ofstream(dir_.File("later.c"), std::ios::binary) << "later\n";
    StartOn("first.c", "first\n");
    Press(XK_g, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return FocusTitle() == "Go to Line"; }, kPatienceMs));
    const pid_t second = StartEditor("later.c");
    ASSERT_GT(second, 0);
    EXPECT_EQ(xvfb::AwaitExit(second, kPatienceMs), 0);
    // The form keeps the keys while it is open.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Settle();
    EXPECT_EQ(FocusTitle(), "Go to Line");
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + dir_.File("later.c"); },
                          kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Screenshot("keys_under_xvfb_handed_over_behind_a_form.png");
    Type("z");
    EXPECT_EQ(SaveAndRead("later.c", "zlater\n"), "zlater\n");
    EXPECT_EQ(ReadFile(dir_.File("first.c")), "first\n");
    Leave();
}

// The edits a script makes to each line: "line" becomes "item" and the line ends in ";".
std::string ScriptedEdits(int lines, int edited) {
    std::string text;
    for (int line = 1; line <= lines; ++line) {
        const std::string number = std::to_string(line);
        text += line <= edited ? "item " + number + ";\n" : "line " + number + "\n";
    }
    return text;
}

// Ctrl+Shift+R records the keys that make one line's edit (REC shows on the status line while
// it records), Ctrl+Shift+R ends it (REC goes), and Ctrl+Shift+P plays it back, 100 times: the
// file is then byte for byte what the script makes of it. The Edit menu's items, chosen with
// the keyboard, record and play the same way, and keep every key typed into the text.
TEST_F(KeysUnderXvfb, RecordedKeysPlayedBackAHundredTimesMakeTheScriptsEdits) {
    constexpr int kLines = 110;
    StartOn("r.txt", ScriptedEdits(kLines, 0));

    Press(XK_r, XK_Control_L, XK_Shift_L);
    Settle();
    Screenshot("keys_under_xvfb_recording.png");
    EXPECT_TRUE(RecordingShown()) << "REC is not lit while recording";
    Press(XK_Home);
    for (int i = 0; i < 4; ++i) Press(XK_Delete);
    Type("item");
    Press(XK_End);
    Type(";");
    Press(XK_Down);
    Press(XK_r, XK_Control_L, XK_Shift_L);
    Settle();
    Screenshot("keys_under_xvfb_recorded.png");
    EXPECT_FALSE(RecordingShown()) << "REC is still lit after the recording ended";
    ASSERT_EQ(SaveAndRead("r.txt", ScriptedEdits(kLines, 1)), ScriptedEdits(kLines, 1));

    for (int play = 0; play < 100; ++play) Press(XK_p, XK_Control_L, XK_Shift_L);
    EXPECT_EQ(SaveAndRead("r.txt", ScriptedEdits(kLines, 101)), ScriptedEdits(kLines, 101));

    // Edit > Record Keys (Alt+E, K) starts and ends a recording, Edit > Play Keys (Alt+E, Y)
    // plays it: the last key typed before the menu (Down) stays in the recording, so that each
    // playing edits the next line; only the menu's keys are left out.
    auto menu = [&](KeySym item) {
        Press(XK_e, XK_Alt_L);
        Settle();
        Press(item);
        Settle();
    };
    menu(XK_k);
    Press(XK_Home);
    Type("- ");
    Press(XK_Down);
    menu(XK_k);
    menu(XK_y);
    Press(XK_p, XK_Control_L, XK_Shift_L);
    std::string want = ScriptedEdits(kLines, 101);
    for (const char* line : {"line 102\n", "line 103\n", "line 104\n"}) {
        want.insert(want.find(line), "- ");
    }
    EXPECT_EQ(SaveAndRead("r.txt", want), want);
    Screenshot("keys_under_xvfb_played.png");
    Leave();
}

}  // namespace
