// The editor program itself on a private X server, driven as a user drives it: keys typed
// and clicks made through the X test extension, files checked byte for byte, the screen saved as
// PNGs. A file opens in a window of its own, color coded by its language (the text area is
// compared with a golden image), typed keys go into it, Ctrl+Z and Ctrl+Y take them back and
// bring them again, the command line finds and replaces, F3 finds again, Ctrl+S saves, a second
// start hands its file to the first one, leaving with unsaved changes asks first, and Alt+F4
// ends the editor. The mouse places the cursor and selects; the menus and their forms run.
// UTF-8 text is typed (é, 中, 😀 through keys mapped to their keysyms), rubbed out whole, pasted
// from and copied to another program (xclip) byte for byte, and a file with a Latin-1 line and a
// binary run keeps those bytes through an edit elsewhere and a save.
#include "winsys/tests/xvfb_server.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/tests/pdf_reader.h"
#include "tests/nx_xvfb_fixture.h"
#include "winsys/base/surface.h"
#include "winsys/testing/png_io.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
using xvfb::kPatienceMs;

// A part of the screen, in screen pixels.
struct Area {
    int x, y, width, height;
};
// The top left part of the first editor window's text, where the main window opens on the empty
// Xvfb screen with that document maximized in it.
constexpr Area kTextArea{34, 74, 393, 239};
// A point on the status line's command-line part: a click there opens the command line.
constexpr int kCommandLineX = 200, kCommandLineY = 461;
// The File menu's title on the menu bar of the main window.
constexpr int kFileTitleX = 70, kMenuBarY = 61;
// The second row of the Open form's list, from the form window's top.
constexpr int kOpenListSecondRowY = 135;
// With three documents cascaded, a point on the second text line of the one at the back, in the
// strip of it that the others leave in sight.
constexpr int kBackDocumentX = 40, kBackDocumentSecondLineY = 137;

class NxUnderXvfb : public xvfb::NxXvfbFixture {
  protected:
    NxUnderXvfb() : NxXvfbFixture(kScreenWidth, kScreenHeight, "nxxvfb") {}

    // As Type, with Shift held for the characters that need it ("{", "#", capitals).
    void TypeShifted(const std::string& text) {
        for (const char ch : text) {
            const KeySym sym = KeySym(static_cast<unsigned char>(ch));
            const KeyCode code = XKeysymToKeycode(x_, sym);
            const bool shift = XkbKeycodeToKeysym(x_, code, 0, 0) != sym;
            Press(sym, shift ? XK_Shift_L : NoSymbol);
        }
    }
    void Click(int x, int y, unsigned int button = 1) {
        XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(x_, button, True, CurrentTime);
        XTestFakeButtonEvent(x_, button, False, CurrentTime);
        XFlush(x_);
    }
    // A press at one point, moves to the other and the release there.
    void Drag(int x0, int y0, int x1, int y1) {
        XTestFakeMotionEvent(x_, -1, x0, y0, CurrentTime);
        XTestFakeButtonEvent(x_, 1, True, CurrentTime);
        XFlush(x_);
        Settle();
        for (int step = 1; step <= 4; ++step) {
            XTestFakeMotionEvent(x_, -1, x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4,
                                 CurrentTime);
            XFlush(x_);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XTestFakeButtonEvent(x_, 1, False, CurrentTime);
        XFlush(x_);
    }
    // The left button pressed at one point and moved through the others, each taken in by the
    // editor before the next; the button stays down.
    void PressAndMove(int x0, int y0, const std::vector<std::pair<int, int>>& points) {
        XTestFakeMotionEvent(x_, -1, x0, y0, CurrentTime);
        XTestFakeButtonEvent(x_, 1, True, CurrentTime);
        XFlush(x_);
        Settle();
        for (const auto& [x, y] : points) {
            XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
            XFlush(x_);
            Settle();
        }
    }
    // The editor started on a new file of `count` lines "line 1" ... (its text goes to *lines)
    // and holding the keyboard.
    void StartOnNumberedLines(const std::string& name, int count, std::string* lines) {
        lines->clear();
        for (int line = 1; line <= count; ++line) *lines += "line " + std::to_string(line) + "\n";
        std::ofstream(dir_.File(name)) << *lines;
        StartHoldingKeys(name);
    }
    // A command typed on the command line (opened with a click on it) and run with Enter.
    void RunCommand(const std::string& command) {
        Click(kCommandLineX, kCommandLineY);
        Settle();
        Type(command);
        Press(XK_Return);
        Settle();
    }
    // Ctrl+S, and the file's bytes once they are `want` (what they are when they never get so).
    std::string SaveAndRead(const std::string& file, const std::string& want) {
        Press(XK_s, XK_Control_L);
        WaitFor([&] { return ReadFile(dir_.File(file)) == want; }, kPatienceMs);
        return ReadFile(dir_.File(file));
    }

    // The titles of the top-level windows on the screen.
    std::vector<std::string> ShownTitles() {
        std::vector<std::string> titles;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count))
            return titles;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            char* name = nullptr;
            if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable &&
                XFetchName(x_, children[i], &name) && name != nullptr) {
                titles.emplace_back(name);
            }
            if (name != nullptr) XFree(name);
        }
        if (children != nullptr) XFree(children);
        return titles;
    }

    // Where the shown top-level window whose title begins with `title` stands on the screen
    // (all zero when there is none).
    Area WindowArea(const std::string& title) {
        Area area{0, 0, 0, 0};
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count))
            return area;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            char* name = nullptr;
            if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable &&
                XFetchName(x_, children[i], &name) && name != nullptr &&
                std::string(name).rfind(title, 0) == 0)
                area = {a.x, a.y, a.width, a.height};
            if (name != nullptr) XFree(name);
        }
        if (children != nullptr) XFree(children);
        return area;
    }

    // The shown top-level X window whose title begins with `title` (0 when there is none), and
    // its place in the stacking order (the root window lists its children bottom to top).
    Window ShownWindow(const std::string& title, unsigned int* stacked = nullptr) {
        Window found = 0, root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            char* name = nullptr;
            if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable &&
                XFetchName(x_, children[i], &name) && name != nullptr &&
                std::string(name).rfind(title, 0) == 0) {
                found = children[i];
                if (stacked != nullptr) *stacked = i;
            }
            if (name != nullptr) XFree(name);
        }
        if (children != nullptr) XFree(children);
        return found;
    }
    // True when the window titled `upper` stands above the one titled `lower` on the screen.
    bool StandsAbove(const std::string& upper, const std::string& lower) {
        unsigned int up = 0, low = 0;
        return ShownWindow(upper, &up) != 0 && ShownWindow(lower, &low) != 0 && up > low;
    }
    // What a window manager does on a click into a window: raises it and gives it the keyboard.
    void RaiseAndFocusAsAWindowManager(const std::string& title) {
        const Window w = ShownWindow(title);
        ASSERT_NE(w, 0u) << title << " is not shown";
        XRaiseWindow(x_, w);
        XSetInputFocus(x_, w, RevertToParent, CurrentTime);
        XFlush(x_);
    }
    // A point of the main window's text that the box or form titled `title` leaves in sight.
    std::pair<int, int> TextBesideBox(const std::string& title) {
        const Area box = WindowArea(title);
        const int x = kTextArea.x + 20, y = kTextArea.y + 24;  // the second line's start
        EXPECT_FALSE(x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height)
            << title << " covers the text's start";
        return {x, y};
    }

    // Spare key codes (none of the keyboard's) made to type the keysyms.
    std::vector<KeyCode> MapSpareKeys(const std::vector<KeySym>& syms) {
        int low = 0, high = 0;
        XDisplayKeycodes(x_, &low, &high);
        int per = 0;
        KeySym* map = XGetKeyboardMapping(x_, KeyCode(low), high - low + 1, &per);
        std::vector<KeyCode> spare;
        for (int k = high; k >= low && spare.size() < syms.size(); --k) {
            bool empty = true;
            for (int i = 0; i < per; ++i) empty = empty && map[(k - low) * per + i] == NoSymbol;
            if (empty) spare.push_back(KeyCode(k));
        }
        XFree(map);
        for (size_t i = 0; i < spare.size(); ++i) {
            KeySym sym = syms[i];
            XChangeKeyboardMapping(x_, spare[i], 1, &sym, 1);
        }
        XSync(x_, False);
        return spare;
    }
    void PressCode(KeyCode code) {
        XTestFakeKeyEvent(x_, code, True, CurrentTime);
        XTestFakeKeyEvent(x_, code, False, CurrentTime);
        XFlush(x_);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Another program (xclip) takes the clipboard with the bytes and keeps serving them.
    void OthersCopy(const std::string& bytes) {
        const Atom clipboard = XInternAtom(x_, "CLIPBOARD", False);
        const Window before = XGetSelectionOwner(x_, clipboard);  // the editor, when it copied
        const xvfb::Child c = xvfb::Spawn({"xclip", "-selection", "clipboard", "-i"}, 0, true);
        ASSERT_GT(c.pid, 0);
        ASSERT_EQ(write(c.fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(c.fd);
        waitpid(c.pid, nullptr, 0);
        // Its background half takes the clipboard some time after the foreground half ended.
        ASSERT_TRUE(
            WaitFor([&] { return XGetSelectionOwner(x_, clipboard) != before; }, kPatienceMs))
            << "xclip never took the clipboard";
    }

    // The editor's main window (titled "Norvex", and the document's name while one is
    // maximized in it); 0 when none is on the screen.
    Window MainWindow() {
        Window main = 0, root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
        for (unsigned int i = 0; i < count; ++i) {
            char* name = nullptr;
            if (XFetchName(x_, children[i], &name) && name != nullptr &&
                std::string(name).rfind("Norvex", 0) == 0)
                main = children[i];
            if (name != nullptr) XFree(name);
        }
        if (children != nullptr) XFree(children);
        return main;
    }
    // Makes the main window larger and gives it its size back: the window paints all of
    // itself afresh, and no row it showed had to leave it (the text keeps its place).
    void RepaintByResizing(Window main) {
        XWindowAttributes size;
        ASSERT_TRUE(XGetWindowAttributes(x_, main, &size));
        XResizeWindow(x_, main, unsigned(size.width + 80), unsigned(size.height + 60));
        XFlush(x_);
        Settle();
        XResizeWindow(x_, main, unsigned(size.width), unsigned(size.height));
        XFlush(x_);
        Settle();
    }

    // A part of the screen as it is now.
    winsys::Surface Grab(const Area& area) {
        return GrabScreen(area.x, area.y, area.width, area.height);
    }

    // The text area once it shows `want` (what it shows when it never does within 3 s: a
    // loaded machine may take a moment to draw).
    winsys::Surface TextAreaOnceItShows(const winsys::Surface& want) {
        winsys::Surface shown;
        WaitFor([&] { return (shown = Grab(kTextArea)) == want; }, kPatienceMs);
        return shown;
    }

    // The whole screen as a PNG beside the test's other output; the set of colors seen.
    std::set<uint32_t> Screenshot(const std::string& name) {
        Settle();  // what was sent last is drawn
        const winsys::Surface screen = Grab({0, 0, kScreenWidth, kScreenHeight});
        std::set<uint32_t> colors;
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x) colors.insert(screen.Row(y)[x] & 0xFFFFFF);
        EXPECT_TRUE(winsys::WritePng(::testing::TempDir() + name, screen));
        return colors;
    }

};

// How many pixels two images of the same size differ in (all of them when the sizes differ).
int DifferingPixels(const winsys::Surface& a, const winsys::Surface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height();
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if ((a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF)) ++differing;
    return differing;
}

TEST_F(NxUnderXvfb, TypingSavingHandingOverAndLeaving) {
    std::ofstream(dir_.File("a.c")) << "int x;\n// note\nlong y;\n";
    std::ofstream(dir_.File("b.c")) << "b\n";
    editor_ = StartEditor("a.c");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";

    Type("xy");
    Press(XK_Return);
    Press(XK_s, XK_Control_L);
    const std::string typed = "xy\nint x;\n// note\nlong y;\n";
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("a.c")) == typed; }, kPatienceMs))
        << "a.c holds \"" << ReadFile(dir_.File("a.c")) << "\"";
    // A C file is color coded: the comment's green and the keyword's purple are on the screen
    // (the cursor's line keeps its colors on the current-line band).
    const std::set<uint32_t> colors = Screenshot("nx_under_xvfb_typed.png");
    EXPECT_TRUE(colors.count(0x008000)) << "no comment colour";
    EXPECT_TRUE(colors.count(0x800080)) << "no keyword colour";

    // A second start hands its file (named relative to its own directory) to the first one and
    // ends; the file opens in a window of its own there and takes the keys.
    const pid_t second = StartEditor("b.c");
    ASSERT_GT(second, 0);
    EXPECT_EQ(xvfb::AwaitExit(second, kPatienceMs), 0);
    // The hand-over is polled: the keys wait until b.c's window is in front.
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + dir_.File("b.c"); },
                        kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Type("z");
    Press(XK_s, XK_Control_L);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("b.c")) == "zb\n"; }, kPatienceMs))
        << "b.c holds \"" << ReadFile(dir_.File("b.c")) << "\"";
    EXPECT_EQ(ReadFile(dir_.File("a.c")), typed);
    Screenshot("nx_under_xvfb_handed_over.png");

    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

TEST_F(NxUnderXvfb, Utf8IsTypedRubbedOutPastedAndCopiedByteForByte) {
    if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed";
    const std::string rest =
        "caf\xC3\xA9 na\xC3\xAFve \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 e\xCC\x81!\n"
        "Latin-1 caf\xE9 stays\n" +
        std::string("bin \x01\x02\xFE\xFF\x80 end\n");
    std::ofstream(dir_.File("u.txt"), std::ios::binary) << "one\n" << rest;
    editor_ = StartEditor("u.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    const std::vector<KeyCode> keys = MapSpareKeys({XK_eacute, 0x1004E2D, 0x101F600});
    ASSERT_EQ(keys.size(), 3u);
    // é, 中, Backspace (its three bytes go), 中, 😀, then a blank: typed at the start of line 1.
    PressCode(keys[0]);
    PressCode(keys[1]);
    Press(XK_BackSpace);
    PressCode(keys[1]);
    PressCode(keys[2]);
    Type(" ");
    const std::string line1 = "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80 one";
    EXPECT_EQ(SaveAndRead("u.txt", line1 + "\n" + rest), line1 + "\n" + rest);
    Screenshot("nx_under_xvfb_utf8.png");

    // Copy: the whole first line, selected with Shift+End from its start.
    Press(XK_Home);
    Press(XK_End, XK_Shift_L);
    Press(XK_c, XK_Control_L);
    std::string copied;
    WaitFor([&] { return (copied = ClipboardOfOthers()) == line1; }, kPatienceMs);
    EXPECT_EQ(copied, line1);

    // Paste: another program's UTF-8 lands as it is, at the end of line 1.
    const std::string pasted = " + \xC3\xBC\xE5\xAD\x97\xF0\x9F\x8E\x89";
    ASSERT_NO_FATAL_FAILURE(OthersCopy(pasted));
    Press(XK_End);
    Press(XK_v, XK_Control_L);
    EXPECT_EQ(SaveAndRead("u.txt", line1 + pasted + "\n" + rest), line1 + pasted + "\n" + rest);
    Screenshot("nx_under_xvfb_utf8_pasted.png");

    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// Another program's text pasted into a new document (Ctrl+N, Ctrl+V) and saved under a name
// is the pasted bytes, no more: with and without a final line end, a few bytes or over a
// megabyte (which the clipboard hands over in pieces). Pasted into an empty file it is the same;
// pasted into a file with text, the file's bytes stay around it. A new document saved with
// nothing typed holds the one empty line every new document starts with.
TEST_F(NxUnderXvfb, PastingIntoANewDocumentGivesExactlyThePastedBytes) {
    if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed";
    std::string big;
    for (int line = 0; big.size() < 1120000; ++line) {
        big += "line " + std::to_string(line) + " of a text copied whole from another file\n";
    }
    big.resize(1120000);
    std::ofstream(dir_.File("empty.txt"), std::ios::binary) << "";
    std::ofstream(dir_.File("text.txt"), std::ios::binary) << "one\ntwo\n";
    StartHoldingKeys("text.txt");
    int saved = 0;
    const auto paste_and_save = [&](const std::string& pasted) -> std::string {
        OthersCopy(pasted);
        if (HasFatalFailure()) return "<not on the clipboard>";
        Press(XK_v, XK_Control_L);
        const std::string name = "saved" + std::to_string(saved++) + ".txt";
        RunCommand("save_as " + name);
        WaitFor([&] { return ReadFile(dir_.File(name)).size() >= pasted.size(); },
                kPatienceMs);
        return ReadFile(dir_.File(name));
    };
    for (const std::string& pasted :
         {std::string("ab\ncd\n"), std::string("ab\ncd"), std::string("x"), big}) {
        Press(XK_n, XK_Control_L);
        ASSERT_TRUE(WaitFor([&] { return FocusTitle().find("Untitled") != std::string::npos; },
                            kPatienceMs))
            << "in front: " << FocusTitle();
        EXPECT_EQ(paste_and_save(pasted), pasted) << pasted.size() << " bytes pasted";
    }
    Screenshot("nx_under_xvfb_pasted_new.png");

    RunCommand("edit empty.txt");
    EXPECT_EQ(paste_and_save("ab\ncd"), "ab\ncd");
    RunCommand("edit text.txt");
    Press(XK_Home, XK_Control_L);
    EXPECT_EQ(paste_and_save("ab\n"), "ab\none\ntwo\n");

    Press(XK_n, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return FocusTitle().find("Untitled") != std::string::npos; },
                        kPatienceMs));
    RunCommand("save_as untouched.txt");
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("untouched.txt")) == "\n"; },
                        kPatienceMs))
        << "\"" << ReadFile(dir_.File("untouched.txt")) << "\"";
    Leave();
}

constexpr char kSource[] = "int main(void) {\n    int total = 0;\n    return total;\n}\n// note\n";

// The user's script: a line typed, saved, taken back and brought again; a word found and
// replaced from the command line, found again with F3; Ctrl+S; leaving with changes unsaved
// asks, and "No" keeps the editor. Each step's screen is written as a PNG.
TEST_F(NxUnderXvfb, UndoRedoFindReplaceAndQuittingAsks) {
    std::ofstream(dir_.File("m.c")) << kSource;
    editor_ = StartEditor("m.c");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();

    // The colored text as opened, pixel for pixel: the editor draws with its built-in bitmap
    // fonts, which have no antialiasing, so the image is exact on every machine. The cursor is
    // the thin bar before the first character.
    const std::string golden = "golden/nx_under_xvfb_text_area.png";
    const std::string actual = ::testing::TempDir() + "nx_under_xvfb_text_area.png";
    winsys::Surface want;
    if (std::getenv("NX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(winsys::WritePng(golden, Grab(kTextArea)));
    }
    ASSERT_TRUE(winsys::ReadPng(golden, &want)) << "missing " << golden;
    const winsys::Surface opened = TextAreaOnceItShows(want);
    Screenshot("nx_under_xvfb_opened.png");
    ASSERT_TRUE(winsys::WritePng(actual, opened));
    EXPECT_EQ(DifferingPixels(opened, want), 0)
        << "the coloured text area differs from " << golden << "; the screen's is " << actual;

    // A typed line, saved. The save changes nothing Ctrl+Z could take back: the first Ctrl+Z
    // takes back the line end, the second the word, and the text area is as it was opened.
    Type("abc");
    Press(XK_Return);
    EXPECT_EQ(SaveAndRead("m.c", std::string("abc\n") + kSource), std::string("abc\n") + kSource);
    Settle();
    Screenshot("nx_under_xvfb_typed.png");
    const winsys::Surface typed = Grab(kTextArea);
    Press(XK_z, XK_Control_L);
    Settle();
    Screenshot("nx_under_xvfb_undone_line_end.png");
    EXPECT_NE(DifferingPixels(Grab(kTextArea), typed), 0) << "the first Ctrl+Z took back nothing";
    Press(XK_z, XK_Control_L);
    Settle();
    Screenshot("nx_under_xvfb_undone.png");
    EXPECT_EQ(DifferingPixels(TextAreaOnceItShows(opened), opened), 0)
        << "two Ctrl+Z do not give back the text as opened";
    Press(XK_y, XK_Control_L);
    Press(XK_y, XK_Control_L);
    Settle();
    Screenshot("nx_under_xvfb_redone.png");
    EXPECT_EQ(DifferingPixels(TextAreaOnceItShows(typed), typed), 0)
        << "two Ctrl+Y do not bring the typed line back";

    // Esc on the command line goes back to the text: what is typed then goes there, and
    // Ctrl+Z takes it back.
    Click(kCommandLineX, kCommandLineY);
    Settle();
    Press(XK_Escape);
    Settle();
    Type("q");
    Settle();
    Screenshot("nx_under_xvfb_command_line_left.png");
    EXPECT_NE(DifferingPixels(Grab(kTextArea), typed), 0) << "the key did not reach the text";
    Press(XK_z, XK_Control_L);
    Settle();
    EXPECT_EQ(DifferingPixels(TextAreaOnceItShows(typed), typed), 0);

    // find moves to the first "total", F3 to the next; replace changes it from there on, so
    // only the second one changes.
    RunCommand("find /total/");
    Screenshot("nx_under_xvfb_found.png");
    Press(XK_F3);
    RunCommand("replace /total/sum/");
    Screenshot("nx_under_xvfb_replaced.png");
    const std::string replaced =
        "abc\nint main(void) {\n    int total = 0;\n    return sum;\n}\n// note\n";
    EXPECT_EQ(SaveAndRead("m.c", replaced), replaced);

    // Alt+F4 with an unsaved change asks; Esc cancels, which keeps the editor and the change,
    // which Ctrl+S then saves, and Alt+F4 ends the editor without asking again.
    Press(XK_End, XK_Control_L);
    Type("x");
    Press(XK_F4, XK_Alt_L);
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Quit"); }, kPatienceMs)) << "no question was asked";
    Screenshot("nx_under_xvfb_quit_asks.png");
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Quit"); }, kPatienceMs));
    Settle();
    Screenshot("nx_under_xvfb_quit_cancelled.png");
    ASSERT_EQ(waitpid(editor_, nullptr, WNOHANG), 0) << "the editor ended although Esc cancelled";
    const std::string last =
        "abc\nint main(void) {\n    int total = 0;\n    return sum;\n}\n// notex\n";
    EXPECT_EQ(SaveAndRead("m.c", last), last);
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    EXPECT_FALSE(WindowShown("Quit"));
    editor_ = -1;
}

// The cursor line lies on a quiet band and keeps its color coding; Shift+Down selects from
// the cursor on, and the selected part of the new cursor line shows as selected.
TEST_F(NxUnderXvfb, TheCursorLineKeepsItsColorsAndShowsItsSelectedPart) {
    std::ofstream(dir_.File("s.c")) << kSource;
    editor_ = StartEditor("s.c");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    Press(XK_Down);
    for (int i = 0; i < 6; ++i) Press(XK_Right);
    Press(XK_Down, XK_Shift_L);
    Settle();
    Screenshot("nx_under_xvfb_cursor_line_selected.png");
    // The text itself, without the scroll bars: for each pixel row, the colors in it.
    const Area text{kTextArea.x, kTextArea.y, kTextArea.width - 20, kTextArea.height - 20};
    const winsys::Surface shown = Grab(text);
    constexpr uint32_t kBand = 0xFFFFD7, kSelected = 0xC0C0C0, kKeyword = 0x800080;
    int band_rows = 0, band_and_selected = 0, band_and_keyword = 0;
    for (int y = 0; y < shown.Height(); ++y) {
        std::set<uint32_t> row;
        for (int x = 0; x < shown.Width(); ++x) row.insert(shown.Row(y)[x] & 0xFFFFFF);
        if (!row.count(kBand)) continue;
        ++band_rows;
        band_and_selected += row.count(kSelected) ? 1 : 0;
        band_and_keyword += row.count(kKeyword) ? 1 : 0;
    }
    EXPECT_GT(band_rows, 8) << "no current-line band";
    EXPECT_GT(band_and_selected, 4) << "the selected part of the cursor line does not show";
    EXPECT_GT(band_and_keyword, 2) << "the cursor line lost its colour coding";
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// Esc goes to the command line and back every time, also after commands ran; closing one of
// two windows keeps the other and the editor, and a modified buffer's close asks Save, Discard
// or Cancel and does what was answered; typing at the end of a 319-character line changes only
// that line's end; leaving asks once more and Discard ends the editor.
TEST_F(NxUnderXvfb, EscCommandLineClosingWindowsAndLeaving) {
    std::ofstream(dir_.File("a.c")) << "int a;\n";
    std::ofstream(dir_.File("b.c")) << "int b;\n";
    const std::string long_line(319, 'w');
    std::ofstream(dir_.File("long.txt")) << long_line << "\nend\n";
    editor_ = StartEditor("a.c");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    // Nothing but the main window (its title names the maximized document): no error box (a
    // library or program not found) at start.
    const std::vector<std::string> titles = ShownTitles();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].rfind("Norvex", 0), 0u) << titles[0];

    // Three rounds: Esc, the command "1" (to the first line), a digit typed into the text; then
    // Esc twice (to the command line and straight back) and a "-" typed into the text.
    for (const char digit : std::string("012")) {
        Press(XK_Escape);
        Settle();
        Type("1");
        Press(XK_Return);
        Settle();
        Type(std::string(1, digit));
        Press(XK_Escape);
        Settle();
        Press(XK_Escape);
        Settle();
        Type("-");
    }
    Screenshot("nx_under_xvfb_esc_rounds.png");
    EXPECT_EQ(SaveAndRead("a.c", "2-1-0-int a;\n"), "2-1-0-int a;\n");

    // A second window: the close of a modified buffer asks; Esc (Cancel) keeps it, "d"
    // (Discard) closes it and leaves b.c as it was; the other window then takes the keys.
    Press(XK_Escape);
    Settle();
    Type("edit b.c");
    Press(XK_Return);
    Settle();
    Type("q");
    Press(XK_w, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Close"); }, kPatienceMs)) << "no question was asked";
    Settle();
    Screenshot("nx_under_xvfb_close_asks.png");
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Close") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    Type("r");
    Press(XK_w, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Close"); }, kPatienceMs));
    Press(XK_d);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Close") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    Screenshot("nx_under_xvfb_closed_one.png");
    ASSERT_EQ(waitpid(editor_, nullptr, WNOHANG), 0) << "closing one window ended the editor";
    EXPECT_EQ(ReadFile(dir_.File("b.c")), "int b;\n");
    Press(XK_End, XK_Control_L);
    Type("y");
    EXPECT_EQ(SaveAndRead("a.c", "2-1-0-int a;y\n"), "2-1-0-int a;y\n");

    // A long line: End, one character, and "s" (Save) at the close.
    Press(XK_Escape);
    Settle();
    Type("edit long.txt");
    Press(XK_Return);
    Settle();
    Press(XK_End);
    Type("x");
    Settle();
    Screenshot("nx_under_xvfb_long_line.png");
    Press(XK_w, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Close"); }, kPatienceMs));
    Press(XK_s);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("long.txt")) == long_line + "x\nend\n"; },
                        kPatienceMs))
        << "long.txt holds \"" << ReadFile(dir_.File("long.txt")) << "\"";
    // The file is written before its window closes: the keys wait for the window to go.
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Close") && EditorHasFocus(); }, kPatienceMs));

    // Leaving with a change asks once; Discard ends the editor and a.c keeps what was saved.
    Settle();
    Type("z");
    Settle();
    Screenshot("nx_under_xvfb_before_leaving.png");
    Press(XK_F4, XK_Alt_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Quit"); }, kPatienceMs));
    Press(XK_d);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
    EXPECT_EQ(ReadFile(dir_.File("a.c")), "2-1-0-int a;y\n");
}

// Three files named at start open maximized with the first one named in front; Ctrl+Tab steps
// through them in the order named (the main window's title names the one in front), and the
// Window menu lists them in that order and brings the one chosen forward. Cascaded, a click into
// a document behind the active one activates it and places the cursor where it was clicked.
// Leaving then asks once and Save All ("a") saves all three.
TEST_F(NxUnderXvfb, CtrlTabStepsThroughThreeWindowsAndSaveAllSavesThem) {
    for (const char* name : {"a.c", "b.c", "c.c"}) std::ofstream(dir_.File(name)) << "x\ny\n";
    editor_ = xvfb::Spawn({std::string(NX_TOOLS_DIR) + "/nx", "a.c", "b.c", "c.c"}, -1, false,
                         dir_.path().c_str())
                 .pid;
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    // The main window's title names the maximized document in front (" *" once it is changed).
    const auto in_front = [&](const std::string& name) {
        const std::string title = "Norvex - " + dir_.File(name);
        const bool shown =
            WaitFor([&] { return FocusTitle() == title || FocusTitle() == title + " *"; }, kPatienceMs);
        Settle();
        return shown;
    };
    EXPECT_TRUE(in_front("a.c")) << "in front: " << FocusTitle();
    Screenshot("nx_under_xvfb_three_files.png");
    for (const auto& [name, digit] : {std::pair{"b.c", "1"}, {"c.c", "2"}, {"a.c", "3"}}) {
        Press(XK_Tab, XK_Control_L);
        EXPECT_TRUE(in_front(name))
            << "Ctrl+Tab should bring " << name << "; in front: " << FocusTitle();
        Type(digit);
    }
    Screenshot("nx_under_xvfb_ctrl_tab.png");
    Press(XK_w, XK_Alt_L);
    Settle();
    Screenshot("nx_under_xvfb_window_list.png");
    Press(XK_2);
    EXPECT_TRUE(in_front("b.c")) << "the Window menu's second document; in front: " << FocusTitle();
    Type("4");
    Press(XK_w, XK_Alt_L);
    Settle();
    Press(XK_c);
    Settle();
    Screenshot("nx_under_xvfb_cascaded.png");
    // The document at the back (c.c, in front longest ago) shows a strip of its text left of the
    // others: a click on its second line activates it and puts the cursor at that line's start.
    Click(kBackDocumentX, kBackDocumentSecondLineY);
    Settle();
    Type("5");
    Settle();
    Screenshot("nx_under_xvfb_clicked_behind.png");
    Press(XK_F4, XK_Alt_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Quit"); }, kPatienceMs)) << "no question was asked";
    Screenshot("nx_under_xvfb_save_all_asks.png");
    Press(XK_a);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
    EXPECT_EQ(ReadFile(dir_.File("a.c")), "3x\ny\n");
    EXPECT_EQ(ReadFile(dir_.File("b.c")), "14x\ny\n");
    EXPECT_EQ(ReadFile(dir_.File("c.c")), "2x\n5y\n");
}

// The first document fills the main window under a menu bar. In its text a click places the
// cursor, a drag selects, a double click selects the word and a right click opens the text's
// pop-up menu; what was selected is cut and typed over, and the saved bytes show each step.
TEST_F(NxUnderXvfb, TheMouseInTheTextAndTheMenus) {
    std::ofstream(dir_.File("m.txt")) << "alpha beta gamma\nfour five six\nseven eight nine\n";
    editor_ = StartEditor("m.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    Settle();
    Screenshot("nx_under_xvfb_menu_bar.png");
    // The maximized document's text: line n's middle at y 97 + 16 (n - 1), character c from
    // x 35 + 8 c.
    const auto x_of = [](int c) { return 35 + 8 * c + 2; };
    const auto y_of = [](int line) { return 97 + 16 * (line - 1); };
    Click(x_of(5), y_of(2));
    Settle();
    Type("x");
    XTestFakeMotionEvent(x_, -1, x_of(11), y_of(1), CurrentTime);
    // The second click follows at once: the editor times a double click from when it reads
    // the clicks, so a pause here could stretch past the double-click time on a loaded machine.
    Click(x_of(11), y_of(1));
    Click(x_of(11), y_of(1));
    Settle();
    Screenshot("nx_under_xvfb_double_click.png");
    Press(XK_x, XK_Control_L);
    Type("g");
    Drag(x_of(0) - 1, y_of(3), x_of(5) - 2, y_of(3));
    Settle();
    Screenshot("nx_under_xvfb_drag.png");
    Press(XK_x, XK_Control_L);
    Type("s");
    Settle();
    EXPECT_EQ(SaveAndRead("m.txt", "alpha beta g\nfour xfive six\ns eight nine\n"),
              "alpha beta g\nfour xfive six\ns eight nine\n");
    // The pop-up opens below and right of the click, over empty text: its keys are given only
    // once it shows, and the text has them back only once it is gone, whenever the editor gets
    // to it on a loaded machine.
    constexpr Area kUnderPopup{80, 150, 100, 40};
    const winsys::Surface no_popup = Grab(kUnderPopup);
    const auto popup_shows = [&](bool shows) {
        return WaitFor([&] { return (DifferingPixels(Grab(kUnderPopup), no_popup) > 0) == shows; },
                       kPatienceMs);
    };
    Click(x_of(3), y_of(2), 3);
    ASSERT_TRUE(popup_shows(true)) << "no pop-up menu after the right click";
    Settle();
    Screenshot("nx_under_xvfb_popup.png");
    Press(XK_Escape);
    ASSERT_TRUE(popup_shows(false)) << "Esc left the pop-up menu open";
    Settle();
    // An item chosen in the pop-up runs in the text: Select All, then typing replaces it all, its
    // final line end too.
    Click(x_of(3), y_of(2), 3);
    ASSERT_TRUE(popup_shows(true)) << "no pop-up menu after the second right click";
    Settle();
    Press(XK_a);
    ASSERT_TRUE(popup_shows(false)) << "the pop-up menu stayed open after its mnemonic";
    Settle();
    Type("z");
    EXPECT_EQ(SaveAndRead("m.txt", "z"), "z");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// A drag held still below the text keeps scrolling it and the selection grows with it: the
// window shows about 23 lines, the text scrolls to its end, and everything from line 1 to the
// last line is selected and copied once the button comes up.
TEST_F(NxUnderXvfb, ADragHeldBelowTheTextKeepsScrollingAndSelecting) {
    std::string lines;
    // The held drag scrolls a line at each repeat of its last move: a hundred lines scroll to
    // their end well within the patience of the waits below also on a loaded machine.
    ASSERT_NO_FATAL_FAILURE(StartOnNumberedLines("long.txt", 100, &lines));
    // The last stretch of the vertical scroll bar's track, just above its down arrow: the slider
    // covers it only once the text has scrolled (nearly) to its end.
    constexpr Area kBarEnd{611, 398, 5, 10};
    const winsys::Surface track_end = Grab(kBarEnd);
    constexpr int kLineOneX = 35 - 1, kLineOneY = 97;
    PressAndMove(kLineOneX, kLineOneY, {{kLineOneX + 20, 200}, {kLineOneX + 20, 400},
                                        {kLineOneX + 20, kScreenHeight - 10}});
    // Held still: no more moves come from X, yet the text goes on scrolling to its end.
    EXPECT_TRUE(WaitFor([&] { return DifferingPixels(Grab(kBarEnd), track_end) > 0; }, kPatienceMs))
        << "the text stopped scrolling while the drag was held below it";
    Screenshot("nx_under_xvfb_drag_held.png");
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    XFlush(x_);
    Settle();
    Press(XK_c, XK_Control_L);
    Settle();
    const std::string copied = ClipboardOfOthers();
    EXPECT_EQ(copied.rfind("line 1\nline 2\n", 0), 0u) << copied.substr(0, 40);
    EXPECT_GT(std::count(copied.begin(), copied.end(), '\n'), 30) << copied.size();
    EXPECT_NE(copied.find("\nline 90\n"), std::string::npos) << copied.size();
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// Dragging the vertical scroll bar's slider scrolls the text while it moves and leaves it there
// when let go; the cursor stays where it was, and a click then takes the line shown.
TEST_F(NxUnderXvfb, DraggingTheSliderScrollsTheText) {
    std::string lines;
    ASSERT_NO_FATAL_FAILURE(StartOnNumberedLines("long.txt", 300, &lines));
    // The slider sits at the top of the bar, right under its up arrow.
    constexpr int kBarX = 613, kSliderY = 100;
    const winsys::Surface before = Grab(kTextArea);
    PressAndMove(kBarX, kSliderY, {{kBarX, 150}, {kBarX, 250}, {kBarX, 300}});
    EXPECT_TRUE(WaitFor([&] { return DifferingPixels(Grab(kTextArea), before) > 0; }, kPatienceMs))
        << "the text did not follow the slider";
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    XFlush(x_);
    Settle();
    Screenshot("nx_under_xvfb_slider.png");
    // A click on the first row shown: the typed text lands far down the file.
    Click(35, 97);
    Settle();
    Type("q");
    Press(XK_s, XK_Control_L);
    std::string saved;
    WaitFor([&] { return (saved = ReadFile(dir_.File("long.txt"))) != lines; }, kPatienceMs);
    const size_t x = saved.find('q');
    ASSERT_NE(x, std::string::npos);
    EXPECT_GT(std::count(saved.begin(), saved.begin() + std::ptrdiff_t(x), '\n'), 50)
        << saved.substr(x, 20);
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// One notch of the wheel scrolls the text three lines (48 pixels): what showed 48 pixels down
// the text area shows at its top afterwards.
TEST_F(NxUnderXvfb, TheWheelScrollsThreeLines) {
    {
        std::ofstream out(dir_.File("w.txt"));
        for (int line = 1; line <= 60; ++line) out << "line " << line << "\n";
    }
    editor_ = StartEditor("w.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    // Below the cursor's line (its band would move too), left of the scroll bar.
    constexpr int kThreeLines = 48;
    const Area below{kTextArea.x, kTextArea.y + 40 + kThreeLines, 300, 120};
    const Area top{kTextArea.x, kTextArea.y + 40, 300, 120};
    const winsys::Surface before = Grab(below);
    XTestFakeMotionEvent(x_, -1, kTextArea.x + 100, kTextArea.y + 100, CurrentTime);
    Click(kTextArea.x + 100, kTextArea.y + 100, 5);
    EXPECT_TRUE(WaitFor([&] { return DifferingPixels(Grab(top), before) == 0; }, kPatienceMs))
        << "one notch of the wheel did not scroll three lines";
    Screenshot("nx_under_xvfb_wheel.png");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// After the wheel scrolled the text, a click and a drag take the line drawn under the pointer,
// whether the cursor was scrolled out of the window or still shows on another row than before.
TEST_F(NxUnderXvfb, AClickAfterTheWheelTakesTheLineDrawnThere) {
    std::string lines;
    for (int line = 1; line <= 40; ++line) lines += "line " + std::to_string(line) + "\n";
    std::ofstream(dir_.File("s.txt")) << lines;
    editor_ = StartEditor("s.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    // Row r of the maximized document's text (row 0 its first, showing the top-of-file line
    // before any scrolling) has its middle at y 81 + 16 r; character c starts at x 35 + 8 c.
    const auto x_of = [](int c) { return 35 + 8 * c + 2; };
    const auto y_of_row = [](int row) { return 81 + 16 * row; };
    const auto wheel_down = [&] {
        XTestFakeMotionEvent(x_, -1, x_of(10), y_of_row(4), CurrentTime);
        Click(x_of(10), y_of_row(4), 5);
        Settle();
    };
    // Two notches: line 6 on row 0, the cursor (line 1) out of sight above; row 2 is line 8.
    wheel_down();
    wheel_down();
    Click(x_of(3), y_of_row(2));
    Settle();
    Type("x");
    // The cursor to line 12 (row 6); one notch puts line 9 on row 0, the cursor on row 3 and
    // line 10 on row 1.
    for (int i = 0; i < 4; ++i) Press(XK_Down);
    wheel_down();
    Screenshot("nx_under_xvfb_scrolled_before_drag.png");
    Drag(x_of(0) - 1, y_of_row(1), x_of(4) - 2, y_of_row(1));
    Settle();
    Screenshot("nx_under_xvfb_scrolled_drag.png");
    Press(XK_x, XK_Control_L);
    Type("z");
    std::string want = lines;
    want.replace(want.find("line 8\n"), 7, "linxe 8\n");
    want.replace(want.find("line 10\n"), 8, "z 10\n");
    EXPECT_EQ(SaveAndRead("s.txt", want), want);
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// The rows of the text area where two pictures of it differ: the first and the last (-1, -1
// when they are the same).
std::pair<int, int> DifferingRows(const winsys::Surface& a, const winsys::Surface& b) {
    int first = -1, last = -1;
    for (int y = 0; y < std::min(a.Height(), b.Height()); ++y)
        for (int x = 0; x < std::min(a.Width(), b.Width()); ++x)
            if ((a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF)) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

// After the wheel or the vertical scroll bar moved the text, every cursor move shows the
// cursor's line: the view follows the cursor, so typing there changes that one row and moves
// nothing. Two ways there: the wheel, then the bar's track below the slider twice and Down; the
// slider dragged to the middle, then Ctrl+Home and Down four times (the cursor on line 5).
TEST_F(NxUnderXvfb, AfterTheScrollBarTheViewFollowsTheCursor) {
    std::string lines;
    ASSERT_NO_FATAL_FAILURE(StartOnNumberedLines("follow.txt", 4000, &lines));
    constexpr int kBarX = 613, kTrackY = 380, kSliderY = 100;
    // Every row of the document's text, down to the horizontal scroll bar.
    constexpr Area kAllRows{kTextArea.x, kTextArea.y, 570, 355};
    const auto type_and_check = [&](const std::string& png, const std::string& letter) {
        Settle();
        const winsys::Surface before = Grab(kAllRows);
        Screenshot(png + "_moved.png");
        Type(letter);
        winsys::Surface after;
        WaitFor([&] { return DifferingRows(before, after = Grab(kAllRows)).first >= 0; },
                kPatienceMs);
        Screenshot(png + "_typed.png");
        const auto [first, last] = DifferingRows(before, after);
        EXPECT_GE(first, 0) << "the typed letter does not show in the text area";
        EXPECT_LT(last - first, 16) << "typing moved the view: the cursor's line was not shown";
    };
    XTestFakeMotionEvent(x_, -1, kTextArea.x + 100, kTextArea.y + 100, CurrentTime);
    Click(kTextArea.x + 100, kTextArea.y + 100, 5);
    Settle();
    Click(kTextArea.x + 100, kTextArea.y + 100, 5);
    Settle();
    Click(kBarX, kTrackY);
    Settle();
    Click(kBarX, kTrackY);
    Settle();
    Press(XK_Down);
    type_and_check("nx_under_xvfb_follow_track", "q");

    PressAndMove(kBarX, kSliderY, {{kBarX, 200}, {kBarX, 250}});
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    XFlush(x_);
    Settle();
    Press(XK_Home, XK_Control_L);
    for (int i = 0; i < 4; ++i) Press(XK_Down);
    type_and_check("nx_under_xvfb_follow_slider", "z");

    Press(XK_s, XK_Control_L);
    std::string saved;
    WaitFor([&] { return (saved = ReadFile(dir_.File("follow.txt"))).find('z') != std::string::npos; },
            kPatienceMs);
    EXPECT_EQ(saved.find("zline 5\n"), lines.find("line 5\n")) << "z is not on line 5";
    const size_t q = saved.find('q');
    ASSERT_NE(q, std::string::npos);
    EXPECT_GT(std::count(saved.begin(), saved.begin() + std::ptrdiff_t(q), '\n'), 40)
        << "q should be two pages and a line down";
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// A resize and the resize back leave the text drawn as the window drew it before: the
// preprocessor words of a C file (drawn in a variant of the font) keep to the column grid, and
// nothing of the old picture stays after Page Down.
TEST_F(NxUnderXvfb, AfterResizingTheTextIsDrawnAsInAFreshWindow) {
    // Every line ends in a word drawn in a variant, so a variant is what was drawn last.
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += "#define NAME_" + std::to_string(i) + "\t" + std::to_string(i) + " int\nint f" +
                std::to_string(i) + "(void) { return\n";
    std::ofstream(dir_.File("r.c")) << text;
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("r.c"));
    const Window main = MainWindow();
    ASSERT_NE(main, Window(0));
    XWindowAttributes fresh_size;
    ASSERT_TRUE(XGetWindowAttributes(x_, main, &fresh_size));
    const winsys::Surface fresh = Grab(kTextArea);
    Press(XK_Next);
    Settle();
    const winsys::Surface fresh_next = Grab(kTextArea);
    Press(XK_Prior);
    Settle();
    Screenshot("nx_under_xvfb_resize_fresh.png");
    for (const auto& [width, height] : {std::pair{500, 350}, std::pair{kScreenWidth, kScreenHeight}}) {
        XResizeWindow(x_, main, unsigned(width), unsigned(height));
        XFlush(x_);
        Settle();
        XResizeWindow(x_, main, unsigned(fresh_size.width), unsigned(fresh_size.height));
        XFlush(x_);
        Settle();
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        EXPECT_EQ(DifferingPixels(TextAreaOnceItShows(fresh), fresh), 0)
            << "after a resize to " << size;
        Screenshot("nx_under_xvfb_resize_" + size + ".png");
        Press(XK_Next);
        Settle();
        EXPECT_TRUE(WaitFor([&] { return DifferingPixels(Grab(kTextArea), fresh_next) == 0; },
                            kPatienceMs))
            << "Page Down after a resize to " << size;
        Screenshot("nx_under_xvfb_resize_" + size + "_next.png");
        Press(XK_Prior);
        Settle();
    }
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// A line at a time the text moves by scrolling the window's rows, not by drawing them again:
// with the cursor pushed past the last row, and then back past the first, the window shows
// what a fresh paint of it shows, pixel for pixel, lines inside a comment that spans many
// lines and the cursor's line colored as they are.
TEST_F(NxUnderXvfb, RowsScrolledALineAtATimeShowWhatAFreshPaintShows) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "/* note " + std::to_string(i) + "\n   goes on */ int v" + std::to_string(i) +
                " = " + std::to_string(i * 7) + "; // " + std::string(size_t(i % 9), 'x') +
                "\n\tif (v" + std::to_string(i) + ") { return \"s\"; }\n\n";
    std::ofstream(dir_.File("s.c")) << text;
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("s.c"));
    const Window main = MainWindow();
    ASSERT_NE(main, Window(0));
    const Area rows{kTextArea.x, kTextArea.y, 560, 330};
    for (const auto& [key, presses] : {std::pair{XK_Down, 45}, std::pair{XK_Up, 40}}) {
        const std::string keys = std::to_string(presses) + " x " + XKeysymToString(key);
        for (int i = 0; i < presses; ++i) {
            Press(key);
            Settle();
        }
        const winsys::Surface scrolled = Grab(rows);
        Screenshot("nx_under_xvfb_scrolled_" + std::string(XKeysymToString(key)) + ".png");
        ASSERT_NO_FATAL_FAILURE(RepaintByResizing(main));
        winsys::Surface fresh;
        EXPECT_TRUE(WaitFor([&] { return DifferingPixels(fresh = Grab(rows), scrolled) == 0; },
                            kPatienceMs))
            << "after " << keys << " the window differs from a fresh paint in "
            << DifferingPixels(fresh, scrolled) << " pixels";
    }
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// The horizontal scroll bar's arrows move the text a column (8 pixels) without moving the
// cursor, its page steps a window's width; each step back brings the earlier picture again.
TEST_F(NxUnderXvfb, TheHorizontalScrollBarScrollsTheText) {
    std::string line;
    for (int i = 0; i < 40; ++i) line += "w" + std::to_string(i) + " ";
    std::ofstream(dir_.File("h.txt")) << line << "\n" << line << "\n" << line << "\n";
    editor_ = StartEditor("h.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    // The bar under the text: its left arrow, its right arrow, and a point in its track right
    // of the thumb.
    constexpr int kBarY = 437, kLeftArrowX = 41, kRightArrowX = 598, kTrackX = 500;
    // Rows 2 and 3 (lines 2 and 3; the cursor stays on line 1).
    const Area rows{kTextArea.x, 106, 500, 30};
    const Area rows_shifted{kTextArea.x + 8, 106, 500, 30};
    const winsys::Surface start = Grab(rows), start_shifted = Grab(rows_shifted);
    Click(kRightArrowX, kBarY);
    EXPECT_TRUE(WaitFor([&] { return DifferingPixels(Grab(rows), start_shifted) == 0; }, kPatienceMs))
        << "the right arrow did not scroll one column";
    const winsys::Surface one_column = Grab(rows);
    Click(kTrackX, kBarY);
    EXPECT_TRUE(WaitFor([&] { return DifferingPixels(Grab(rows), one_column) != 0; }, kPatienceMs))
        << "the page step did not scroll";
    Settle();
    Screenshot("nx_under_xvfb_page_right.png");
    Click(kLeftArrowX + 30, kBarY);
    EXPECT_TRUE(WaitFor([&] { return DifferingPixels(Grab(rows), one_column) == 0; }, kPatienceMs))
        << "page left did not undo page right";
    Click(kLeftArrowX, kBarY);
    EXPECT_TRUE(WaitFor([&] { return DifferingPixels(Grab(rows), start) == 0; }, kPatienceMs))
        << "the left arrow did not scroll back";
    // The cursor never moved: typing goes to line 1's start.
    Type("q");
    EXPECT_EQ(SaveAndRead("h.txt", "q" + line + "\n" + line + "\n" + line + "\n"),
              "q" + line + "\n" + line + "\n" + line + "\n");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// The menus and their small forms as a user drives them with the keys: Go to Line, Find, Replace
// (asking at each match: Yes, No, then All), Save As through the File menu and Open; in the forms
// and the question Alt and a control's underlined letter go to that control or press it. The bytes
// saved show each step; the forms, the open menu and the question are written as PNGs.
TEST_F(NxUnderXvfb, TheMenusAndTheirForms) {
    std::ofstream(dir_.File("m.txt")) << "alpha beta gamma\nfour five six\nseven eight nine\n";
    std::ofstream(dir_.File("other.txt")) << "other\n";
    editor_ = StartEditor("m.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    // A form is a window of its own: the keys go to it once it is on the screen.
    const auto form = [&](const std::string& title) {
        EXPECT_TRUE(WaitFor([&] { return HasKeys(title); }, kPatienceMs)) << title << " not shown";
        Settle();
    };
    // ... and once it has gone, the document has the keys again.
    const auto gone = [&](const std::string& title) {
        EXPECT_TRUE(WaitFor([&] { return !WindowShown(title) && EditorHasFocus(); }, kPatienceMs))
            << title << " still shown";
        Settle();
    };
    // Alt and a control's underlined letter: Alt+C presses Cancel, Alt+O presses OK.
    Press(XK_g, XK_Control_L);
    form("Go to Line");
    Type("2");
    Press(XK_c, XK_Alt_L);
    gone("Go to Line");
    Press(XK_g, XK_Control_L);
    form("Go to Line");
    Screenshot("nx_under_xvfb_go_to_line.png");
    Type("3");
    Press(XK_o, XK_Alt_L);
    gone("Go to Line");
    Type("z");
    Press(XK_f, XK_Control_L);
    form("Find");
    Type("five");
    Press(XK_Return);
    gone("Find");
    Press(XK_x, XK_Control_L);
    Type("5");
    Press(XK_Home, XK_Control_L);
    Press(XK_h, XK_Control_L);
    form("Replace");
    Type("a");
    Press(XK_Return);
    Settle();
    form("Replace");
    Type("4");
    Press(XK_Return);
    form("Replace");
    Screenshot("nx_under_xvfb_replace_asks.png");
    for (const KeySym answer : {XK_y, XK_n, XK_a}) {
        Press(answer, XK_Alt_L);
        Settle();
    }
    gone("Replace");
    EXPECT_EQ(SaveAndRead("m.txt", "4lpha bet4 g4mm4\nfour 5 six\nzseven eight nine\n"),
              "4lpha bet4 g4mm4\nfour 5 six\nzseven eight nine\n");
    // Save As from the File menu (Alt+F, then its mnemonic A).
    Press(XK_f, XK_Alt_L);
    Settle();
    Screenshot("nx_under_xvfb_file_menu.png");
    Press(XK_a);
    form("Save As");
    Type("saved.txt");
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("saved.txt")) ==
                                     "4lpha bet4 g4mm4\nfour 5 six\nzseven eight nine\n"; },
                        kPatienceMs))
        << ReadFile(dir_.File("saved.txt"));
    gone("Save As");
    // In Open, Alt+F goes to the list of folders and files and Alt+N back to the name.
    Press(XK_o, XK_Control_L);
    form("Open");
    Screenshot("nx_under_xvfb_open_form.png");
    Press(XK_f, XK_Alt_L);
    Type("x");
    Press(XK_n, XK_Alt_L);
    Type("other.txt");
    Press(XK_o, XK_Alt_L);
    gone("Open");
    Type("x");
    EXPECT_EQ(SaveAndRead("other.txt", "xother\n"), "xother\n");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// A folder's name typed into Open or Save As shows that folder in the form, as a double click
// on it does, and the form stays for the name of a file there: Open takes "sub", then
// "inner.txt" in it; Save As takes "..", then a new name in the folder above.
TEST_F(NxUnderXvfb, AFolderTypedIntoOpenOrSaveAsShowsThatFolder) {
    std::ofstream(dir_.File("m.txt")) << "mine\n";
    ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0700), 0);
    std::ofstream(dir_.File("sub/inner.txt")) << "inner\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("m.txt"));
    Press(XK_o, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Open"); }, kPatienceMs));
    Settle();
    // The label above the list names the folder the list shows.
    const Area form = WindowArea("Open");
    const Area label{form.x + 16, form.y + 91, 420, 20};
    const winsys::Surface folder_named = Grab(label);
    Type("sub");
    Press(XK_Return);
    Settle();
    Screenshot("nx_under_xvfb_open_shows_a_folder.png");
    EXPECT_TRUE(HasKeys("Open")) << "Open ended on a folder's name";
    EXPECT_GT(DifferingPixels(folder_named, Grab(label)), 0) << "the form does not say which folder it lists";
    Type("inner.txt");
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Open") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    Type("x");
    EXPECT_EQ(SaveAndRead("sub/inner.txt", "xinner\n"), "xinner\n");
    Press(XK_f, XK_Alt_L);
    Settle();
    Press(XK_a);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Save As"); }, kPatienceMs));
    Settle();
    Type("..");
    Press(XK_Return);
    Settle();
    EXPECT_TRUE(HasKeys("Save As")) << "Save As ended on a folder's name";
    Type("copy.txt");
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("copy.txt")) == "xinner\n"; }, kPatienceMs))
        << ReadFile(dir_.File("copy.txt"));
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Save As") && EditorHasFocus(); }, kPatienceMs));
    EXPECT_EQ(ReadFile(dir_.File("m.txt")), "mine\n");
    EXPECT_EQ(ReadFile(dir_.File("sub/inner.txt")), "xinner\n");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// The list of Open shows which line its keys are on: Tab into it frames its first line, Down
// moves the frame, Tab out of it takes the frame away. The frame is drawn as the keys arrive,
// though the form runs inside the macro that asked for it.
TEST_F(NxUnderXvfb, TheOpenListShowsWhereItsKeysAre) {
    std::ofstream(dir_.File("l.txt")) << "l\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("l.txt"));
    Press(XK_o, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Open"); }, kPatienceMs));
    Settle();
    // The first rows of the list, inside its border, from the form window's top left corner.
    const Area form = WindowArea("Open");
    const Area rows{form.x + 16, form.y + 113, 300, 60};
    const winsys::Surface before = Grab(rows);
    Press(XK_Tab);
    Settle();
    const winsys::Surface first = Grab(rows);
    EXPECT_GT(DifferingPixels(before, first), 0) << "Tab into the list shows nothing";
    Press(XK_Down);
    Settle();
    Screenshot("nx_under_xvfb_open_list_keys.png");
    const winsys::Surface second = Grab(rows);
    EXPECT_GT(DifferingPixels(first, second), 0) << "Down in the list shows nothing";
    EXPECT_GT(DifferingPixels(before, second), 0);
    Press(XK_Tab);
    Settle();
    EXPECT_EQ(DifferingPixels(before, Grab(rows)), 0) << "the list kept its frame without the keys";
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Open") && EditorHasFocus(); }, kPatienceMs));
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// F1 in a form opens the help on the keys of forms; Esc there gives the keys back to the form.
TEST_F(NxUnderXvfb, F1InAFormShowsTheHelpOnForms) {
    std::ofstream(dir_.File("h.txt")) << "h\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("h.txt"));
    Press(XK_f, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Find"); }, kPatienceMs));
    Settle();
    Press(XK_F1);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Norvex Help"); }, kPatienceMs))
        << "F1 showed no help";
    Screenshot("nx_under_xvfb_form_help.png");
    Press(XK_Escape);
    EXPECT_TRUE(
        WaitFor([&] { return !WindowShown("Norvex Help") && HasKeys("Find"); }, kPatienceMs))
        << FocusTitle();
    Settle();
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Find") && EditorHasFocus(); }, kPatienceMs));
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// Started on a folder only, the editor shows no document of it: it says the name is a folder and
// the user gets a new, empty document, with the menu bar and the keys, as a start without files
// gives.
TEST_F(NxUnderXvfb, StartingOnAFolderGivesANewDocument) {
    ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0700), 0);
    editor_ = StartEditor("sub");
    ASSERT_GT(editor_, 0);
    EXPECT_TRUE(
        WaitFor([&] { return FocusTitle().rfind("Norvex - Untitled", 0) == 0; }, kPatienceMs))
        << "the editor's window holds no document: " << FocusTitle();
    Screenshot("nx_under_xvfb_start_on_a_folder.png");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// A state file in the configuration folder whose first record is sound but whose body is not
// stops the start. On a display the user sees why in a box, not only on a terminal that may not
// be there; once the box is answered the program ends with 1, having shown no editor window.
TEST_F(NxUnderXvfb, ADamagedStateFileIsShownInABoxAndEndsTheStart) {
    const std::string sound = ReadFile(std::string(NX_TOOLS_DIR) + "/norvex.sta");
    ASSERT_GT(sound.size(), 40u);
    std::ofstream(dir_.File("norvex.sta"), std::ios::binary)
        << sound.substr(0, 40) << std::string(600, '\xFF');
    editor_ = StartEditor("a.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Norvex"); }, kPatienceMs)) << "no box was shown";
    Screenshot("nx_under_xvfb_damaged_state_file.png");
    EXPECT_EQ(ShownTitles(), std::vector<std::string>{"Norvex"}) << "more than the box shows";
    Press(XK_Return);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 1);
    editor_ = -1;
}

// The questions the editor asks (closing a changed document, leaving with unsaved changes) stand
// centred on its main window, where the user works, not in the middle of the screen.
TEST_F(NxUnderXvfb, QuestionsStandCentredOnTheMainWindow) {
    std::ofstream(dir_.File("m.txt")) << "mine\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("m.txt"));
    Type("x");
    const Area main = WindowArea("Norvex");
    ASSERT_GT(main.width, 0);
    // The main window opens off the screen's centre, so a box centred on the screen shows.
    ASSERT_GT(std::abs(2 * main.x + main.width - kScreenWidth), 40);
    const auto centred = [&](const std::string& title, const std::string& png) {
        ASSERT_TRUE(WaitFor([&] { return HasKeys(title); }, kPatienceMs)) << title << " not shown";
        Settle();
        Screenshot(png);
        const Area box = WindowArea(title);
        EXPECT_NEAR(2 * box.x + box.width, 2 * main.x + main.width, 4) << title;
        EXPECT_NEAR(2 * box.y + box.height, 2 * main.y + main.height, 4) << title;
    };
    Press(XK_w, XK_Control_L);
    centred("Close", "nx_under_xvfb_close_question.png");
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Close") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    Press(XK_F4, XK_Alt_L);
    centred("Quit", "nx_under_xvfb_quit_question.png");
    Press(XK_d, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
    EXPECT_EQ(ReadFile(dir_.File("m.txt")), "mine\n");
}

// Ctrl+N, typing and Alt+F4 keep the editor up with the question, which lists the new document
// beside the changed file. Save All saves the file and asks the new document's name in Save As,
// where Esc keeps the editor running; given a name, it saves the text there and the editor ends.
TEST_F(NxUnderXvfb, LeavingAsksAboutTheTextOfANewDocument) {
    std::ofstream(dir_.File("doc01.txt")) << "first\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("doc01.txt"));
    Type("x");
    Press(XK_n, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - Untitled<1>"; }, kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Type("typed");
    Press(XK_F4, XK_Alt_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Quit"); }, kPatienceMs))
        << "Alt+F4 asked nothing; the editor "
        << (waitpid(editor_, nullptr, WNOHANG) == 0 ? "runs" : "ended");
    Settle();
    Screenshot("nx_under_xvfb_quit_lists_a_new_document.png");
    Press(XK_a);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Save As"); }, kPatienceMs))
        << "Save All asked no name for the new document";
    Settle();
    Screenshot("nx_under_xvfb_save_all_asks_a_name.png");
    // The main window's title names the document asked about, the one in front; the file saved
    // just before stands behind it.
    EXPECT_TRUE(WindowShown("Norvex - Untitled<1> *")) << "titles: " << ShownTitles()[0];
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Save As") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    ASSERT_EQ(waitpid(editor_, nullptr, WNOHANG), 0) << "Esc in Save As ended the editor";
    EXPECT_EQ(ReadFile(dir_.File("doc01.txt")), "xfirst\n");
    Press(XK_F4, XK_Alt_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Quit"); }, kPatienceMs));
    Press(XK_a);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Save As"); }, kPatienceMs));
    Settle();
    Type("typed.txt");
    Press(XK_Return);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
    EXPECT_EQ(ReadFile(dir_.File("typed.txt")), "typed\n");
}

// While the question of a close is up, the document behind it takes neither a click nor keys,
// also once the window manager has raised the main window and given it the keyboard (as on a
// click there): the question comes back in front with the keys, and Save writes the text as it
// was when the question came.
TEST_F(NxUnderXvfb, AClickAndKeysBehindTheCloseQuestionReachNothing) {
    std::ofstream(dir_.File("kept.txt")) << "one\ntwo\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("kept.txt"));
    Type("a");
    Press(XK_w, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Close"); }, kPatienceMs)) << "no question was asked";
    Settle();
    const auto [x, y] = TextBesideBox("Close");
    Click(x, y);
    Type("zz");
    Settle();
    EXPECT_TRUE(HasKeys("Close")) << "the click took the keys from the question: " << FocusTitle();
    RaiseAndFocusAsAWindowManager("Norvex");
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Close") && StandsAbove("Close", "Norvex"); },
                        kPatienceMs))
        << "the question stays behind the main window; the keys are with " << FocusTitle();
    Type("qq");
    Settle();
    Screenshot("nx_under_xvfb_keys_behind_the_close_question.png");
    Press(XK_s);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Close") && EditorHasFocus(); }, kPatienceMs));
    EXPECT_EQ(ReadFile(dir_.File("kept.txt")), "aone\ntwo\n");
    Leave();
}

// With the Open form up, a click on the document and the window manager raising the main window
// leave the form in front of it with the keys: what is typed goes into the form. Browsing up a
// folder and Esc leave the current folder as it was, so that a relative name edited then is the
// start folder's file. After a double click on a folder in the list the name box has the keys.
TEST_F(NxUnderXvfb, TheOpenFormHoldsTheKeysAndACancelledOneChangesNothing) {
    std::ofstream(dir_.File("o.txt")) << "o\n";
    std::ofstream(dir_.File("doc03.txt")) << "three\n";
    ASSERT_EQ(mkdir(dir_.File("inside").c_str(), 0700), 0);
    std::ofstream(dir_.File("inside/inner.txt")) << "inner\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("o.txt"));
    Press(XK_o, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Open"); }, kPatienceMs));
    Settle();
    const auto [x, y] = TextBesideBox("Open");
    Click(x, y);
    Settle();
    RaiseAndFocusAsAWindowManager("Norvex");
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Open") && StandsAbove("Open", "Norvex"); },
                        kPatienceMs))
        << "the form went behind the main window; the keys are with " << FocusTitle();
    Type("..");
    Press(XK_Return);
    Settle();
    Screenshot("nx_under_xvfb_open_browsed_up.png");
    EXPECT_TRUE(HasKeys("Open"));
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Open") && EditorHasFocus(); }, kPatienceMs));
    EXPECT_EQ(FocusTitle(), "Norvex - " + dir_.File("o.txt")) << "the text was changed";
    RunCommand("edit doc03.txt");
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + dir_.File("doc03.txt"); },
                        kPatienceMs))
        << "in front: " << FocusTitle();

    // The list holds "../", "inside/", then the other folders and the files: a double click on
    // "inside/".
    Press(XK_o, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Open"); }, kPatienceMs));
    Settle();
    const Area form = WindowArea("Open");
    const int row_x = form.x + 40, second_row_y = form.y + kOpenListSecondRowY;
    Click(row_x, second_row_y);
    Click(row_x, second_row_y);
    Settle();
    Type("inner.txt");
    Settle();
    Screenshot("nx_under_xvfb_open_after_a_double_click.png");
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + dir_.File("inside/inner.txt"); },
                        kPatienceMs))
        << "in front: " << FocusTitle();
    EXPECT_EQ(ReadFile(dir_.File("o.txt")), "o\n");
    EXPECT_EQ(ReadFile(dir_.File("inside/inner.txt")), "inner\n");
    Leave();
}

// A pull-down opened with a click on its title and closed with Esc leaves no title lit and the
// keys with the document: the letters typed next go into the text, even one that names a menu.
TEST_F(NxUnderXvfb, EscOnAMenuOpenedWithTheMouseGivesTheKeysBackToTheText) {
    std::ofstream(dir_.File("m.txt")) << "mine\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("m.txt"));
    const Area bar{30, 50, 300, 20};
    const winsys::Surface before = Grab(bar);
    Click(kFileTitleX, kMenuBarY);
    Settle();
    Screenshot("nx_under_xvfb_file_menu_by_mouse.png");
    EXPECT_GT(DifferingPixels(Grab(bar), before), 0) << "the File menu did not open";
    Press(XK_Escape);
    Settle();
    Screenshot("nx_under_xvfb_file_menu_escaped.png");
    EXPECT_EQ(DifferingPixels(Grab(bar), before), 0) << "a menu title is still lit";
    Type("hex");
    EXPECT_EQ(SaveAndRead("m.txt", "hexmine\n"), "hexmine\n");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// Keys typed ahead, as a quick typist types them: each form and question gets its answer
// before it is on the screen, and the text typed after the answer goes into the document.
// Go to Line, Find (then cutting what it found), Save As onto a file that exists and the
// question whether to replace it, each followed at once by typing; the saved bytes hold every
// key, and the X focus is back on the editor's window.
TEST_F(NxUnderXvfb, KeysTypedAheadOfFormsAndQuestionsAllArrive) {
    std::ofstream(dir_.File("t.txt")) << "alpha beta gamma\nfour five six\nseven eight nine\n";
    std::ofstream(dir_.File("theirs.txt")) << "theirs\n";
    editor_ = StartEditor("t.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    Press(XK_g, XK_Control_L);
    Type("3");
    Press(XK_Return);
    Type("z");
    Press(XK_f, XK_Control_L);
    Type("five");
    Press(XK_Return);
    Press(XK_x, XK_Control_L);
    Type("5");
    Press(XK_f, XK_Alt_L);
    Press(XK_a);
    Type("theirs.txt");
    Press(XK_Return);
    Press(XK_y, XK_Alt_L);
    Type("q");
    Press(XK_s, XK_Control_L);
    const std::string want = "alpha beta gamma\nfour 5q six\nzseven eight nine\n";
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("theirs.txt")) == want; }, kPatienceMs))
        << "theirs.txt holds \"" << ReadFile(dir_.File("theirs.txt")) << "\"";
    Screenshot("nx_under_xvfb_typed_ahead.png");
    EXPECT_TRUE(EditorHasFocus()) << "the X focus is on \"" << FocusTitle() << "\"";
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// Keys typed at once after a menu item's letter reach what the item opens, in order, and the
// typing after it goes into the document: Save As from the File menu gets the new name and
// Enter, Find from the Search menu its text, Go to Line from the Edit menu its number, and
// About from the Help menu the Enter that closes it. Nothing waits between the keys of a burst.
TEST_F(NxUnderXvfb, KeysTypedAtOnceAfterAMenuChoiceReachWhatItOpens) {
    const std::string text = "alpha beta gamma\nfour five six\nseven eight nine\n";
    std::ofstream(dir_.File("t.txt")) << text;
    editor_ = StartEditor("t.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    const auto saved_as = [&](const std::string& want) {
        EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("copy.txt")) == want; }, kPatienceMs))
            << "copy.txt holds \"" << ReadFile(dir_.File("copy.txt")) << "\"";
        Settle();
    };
    AtOnce([&] {
        Press(XK_f, XK_Alt_L);
        Press(XK_a);
        Type("copy.txt");
        Press(XK_Return);
    });
    saved_as(text);
    AtOnce([&] {
        Press(XK_s, XK_Alt_L);
        Press(XK_f);
        Type("five");
        Press(XK_Return);
        Press(XK_x, XK_Control_L);
        Type("5");
        Press(XK_s, XK_Control_L);
    });
    saved_as("alpha beta gamma\nfour 5 six\nseven eight nine\n");
    AtOnce([&] {
        Press(XK_e, XK_Alt_L);
        Press(XK_g);
        Type("3");
        Press(XK_Return);
        Type("z");
        Press(XK_h, XK_Alt_L);
        Press(XK_a);
        Press(XK_Return);
        Type("q");
        Press(XK_s, XK_Control_L);
    });
    saved_as("alpha beta gamma\nfour 5 six\nzqseven eight nine\n");
    Screenshot("nx_under_xvfb_menu_typed_ahead.png");
    EXPECT_EQ(ReadFile(dir_.File("t.txt")), text);
    EXPECT_TRUE(EditorHasFocus()) << "the X focus is on \"" << FocusTitle() << "\"";
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// Save As onto another file that exists asks first: No leaves that file as it was and the
// document keeps its name; Yes replaces the file with the document.
TEST_F(NxUnderXvfb, SaveAsAsksBeforeReplacingAFile) {
    std::ofstream(dir_.File("mine.txt")) << "mine\n";
    std::ofstream(dir_.File("theirs.txt")) << "theirs\n";
    editor_ = StartEditor("mine.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    Type("x");
    const auto save_as_theirs = [&](KeySym answer) {
        Press(XK_f, XK_Alt_L);
        Settle();
        Press(XK_a);
        EXPECT_TRUE(WaitFor([&] { return HasKeys("Save As"); }, kPatienceMs));
        Settle();
        Type("theirs.txt");
        Press(XK_Return);
        Settle();
        Settle();
        Screenshot("nx_under_xvfb_save_as_replace_asks.png");
        Press(answer, XK_Alt_L);
        EXPECT_TRUE(WaitFor([&] { return !WindowShown("Save As") && EditorHasFocus(); }, kPatienceMs));
        Settle();
    };
    save_as_theirs(XK_n);
    EXPECT_EQ(ReadFile(dir_.File("theirs.txt")), "theirs\n");
    EXPECT_EQ(SaveAndRead("mine.txt", "xmine\n"), "xmine\n");
    Type("y");
    save_as_theirs(XK_y);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("theirs.txt")) == "xymine\n"; }, kPatienceMs))
        << ReadFile(dir_.File("theirs.txt"));
    EXPECT_EQ(ReadFile(dir_.File("mine.txt")), "xmine\n");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// New documents are numbered from 1 whatever buffers the editor keeps for itself, and Ctrl+S on
// one asks for its name in Save As, then saves it there.
TEST_F(NxUnderXvfb, CtrlSOnANewDocumentAsksForItsName) {
    std::ofstream(dir_.File("n.txt")) << "n\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("n.txt"));
    Press(XK_n, XK_Control_L);
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - Untitled<1>"; }, kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Press(XK_n, XK_Control_L);
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - Untitled<2>"; }, kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Type("new");
    Press(XK_s, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Save As"); }, kPatienceMs))
        << "Ctrl+S on a new document opened no Save As; in front: " << FocusTitle();
    Settle();
    Screenshot("nx_under_xvfb_new_document_save_as.png");
    Type("named.txt");
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("named.txt")) == "new\n"; }, kPatienceMs))
        << ReadFile(dir_.File("named.txt"));
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Save As") && EditorHasFocus(); }, kPatienceMs));
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + dir_.File("named.txt"); },
                        kPatienceMs))
        << "in front: " << FocusTitle();
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// Select All then Copy gives another program every byte of the text, its final line end too (and
// none is added to a text without one). Go to line 0 takes the cursor to line 1, where typing
// types: line 0 is the top-of-file line, where keys type nothing.
TEST_F(NxUnderXvfb, SelectAllCopiesEveryByteAndLineZeroIsTheFirstLine) {
    if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed";
    std::ofstream(dir_.File("ends.txt"), std::ios::binary) << "one\ntwo\n";
    std::ofstream(dir_.File("open.txt"), std::ios::binary) << "a\nb";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("ends.txt"));
    const auto copied_all = [&](const std::string& want) {
        Press(XK_a, XK_Control_L);
        Press(XK_c, XK_Control_L);
        std::string copied;
        WaitFor([&] { return (copied = ClipboardOfOthers()) == want; }, kPatienceMs);
        return copied;
    };
    EXPECT_EQ(copied_all("one\ntwo\n"), "one\ntwo\n");
    Press(XK_o, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Open"); }, kPatienceMs));
    Settle();
    Type("open.txt");
    Press(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - " + dir_.File("open.txt"); },
                        kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    EXPECT_EQ(copied_all("a\nb"), "a\nb");

    Press(XK_g, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Go to Line"); }, kPatienceMs));
    Settle();
    Type("0");
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Go to Line") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    Type("z");
    EXPECT_EQ(SaveAndRead("open.txt", "za\nb"), "za\nb");
    Screenshot("nx_under_xvfb_line_zero_typed.png");
    // Up from line 1 reaches the top-of-file line: a key typed there types nothing and the
    // message line says why (it was empty after the move).
    const Area message_line{34, 452, 360, 18};
    Press(XK_Home, XK_Control_L);
    Press(XK_Up);
    Settle();
    const winsys::Surface before = Grab(message_line);
    Type("q");
    Settle();
    Screenshot("nx_under_xvfb_typed_on_top_of_file.png");
    EXPECT_GT(DifferingPixels(before, Grab(message_line)), 0) << "typing on line 0 said nothing";
    EXPECT_EQ(ReadFile(dir_.File("open.txt")), "za\nb");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// A replacement naming a group its pattern does not have changes nothing and says why ("(" does
// not capture in the editor's own syntax); the Replace form's check boxes make the search ignore
// case and read the pattern as a regular expression, whose group the replacement then takes.
TEST_F(NxUnderXvfb, ReplaceFormOptionsAndAMissingGroup) {
    const std::string text = "FILE x BUFSIZ\n";
    std::ofstream(dir_.File("r.c")) << text;
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("r.c"));
    Click(kCommandLineX, kCommandLineY);
    Settle();
    TypeShifted("replace /(FILE|BUFSIZ)/<#0>/r");
    Press(XK_Return);
    Settle();
    Screenshot("nx_under_xvfb_replace_missing_group.png");
    Press(XK_Escape);
    Settle();
    Press(XK_Home, XK_Control_L);
    Press(XK_h, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Replace"); }, kPatienceMs));
    Settle();
    TypeShifted("{file|bufsiz}");
    const Area form = WindowArea("Replace");
    Click(form.x + 26, form.y + 102);  // Ignore case
    Settle();
    Click(form.x + 226, form.y + 102);  // Regular expression
    Settle();
    Screenshot("nx_under_xvfb_replace_options.png");
    Press(XK_Return);
    Settle();
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Replace"); }, kPatienceMs));
    Settle();
    TypeShifted("<#0>");
    Press(XK_Return);
    Settle();
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Replace"); }, kPatienceMs));
    Press(XK_a, XK_Alt_L);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Replace") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    EXPECT_EQ(SaveAndRead("r.c", "<FILE> x <BUFSIZ>\n"), "<FILE> x <BUFSIZ>\n");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// Alt and a check box's underlined letter tick the box as in any dialog, from the text field
// (which keeps the letter out of its text) and from the box the first letter moved to: Find
// then reads "f[i]ve" as a regular expression ignoring case and finds "FIVE", which Ctrl+X cuts.
TEST_F(NxUnderXvfb, FindFormCheckBoxesTickByTheirLetters) {
    std::ofstream(dir_.File("m.txt")) << "alpha beta\nfour FIVE six\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("m.txt"));
    Press(XK_f, XK_Control_L);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Find"); }, kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Type("f[i]ve");
    Press(XK_r, XK_Alt_L);
    Settle();
    Press(XK_i, XK_Alt_L);
    Settle();
    Screenshot("nx_under_xvfb_find_options_by_letters.png");
    Press(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return !WindowShown("Find") && EditorHasFocus(); }, kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Press(XK_x, XK_Control_L);
    Type("5");
    EXPECT_EQ(SaveAndRead("m.txt", "alpha beta\nfour 5 six\n"), "alpha beta\nfour 5 six\n");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// With more documents than the Window menu lists, More Windows... lists every one of them by its
// title, and the one chosen comes forward with the keys.
TEST_F(NxUnderXvfb, MoreWindowsListsEveryDocument) {
    std::ofstream(dir_.File("w.txt")) << "w\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("w.txt"));
    for (int n = 1; n <= 11; ++n) {
        Press(XK_n, XK_Control_L);
        ASSERT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - Untitled<" + std::to_string(n) + ">"; },
                            kPatienceMs))
            << "in front: " << FocusTitle();
        Settle();
    }
    Press(XK_w, XK_Alt_L);
    Settle();
    Press(XK_m);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Windows"); }, kPatienceMs))
        << "More Windows... showed no list; in front: " << FocusTitle();
    Settle();
    Screenshot("nx_under_xvfb_more_windows.png");
    Press(XK_Down);
    Press(XK_Down);
    Press(XK_Down);
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex - Untitled<3>"; }, kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// Every item of the menus runs, chosen with the keys (Alt and the menu's letter, then the item's):
// the Edit menu's selection, clipboard and undo items, Find and Find Next, Save, New, the Window
// menu's Next, Tile and Cascade, Help's Keys and Commands and About, Close and Exit. The saved
// bytes show each editing step.
TEST_F(NxUnderXvfb, EveryMenuItemRuns) {
    std::ofstream(dir_.File("e.txt")) << "one two\n";
    editor_ = StartEditor("e.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    const auto item = [&](KeySym menu, KeySym letter) {
        Press(menu, XK_Alt_L);
        Settle();
        Press(letter);
        Settle();
    };
    const auto save_menu_and_read = [&](const std::string& want) {
        item(XK_f, XK_s);
        WaitFor([&] { return ReadFile(dir_.File("e.txt")) == want; }, kPatienceMs);
        return ReadFile(dir_.File("e.txt"));
    };
    // Select All, Cut: the whole text goes, its last line end too; Undo brings it back, Redo
    // takes it again, Undo once more.
    item(XK_e, XK_a);
    item(XK_e, XK_t);
    EXPECT_EQ(save_menu_and_read(""), "");
    item(XK_e, XK_u);
    item(XK_e, XK_r);
    Settle();
    Screenshot("nx_under_xvfb_redone_cut.png");
    item(XK_e, XK_u);
    EXPECT_EQ(save_menu_and_read("one two\n"), "one two\n");
    // Select All (the text with its last line end), Copy, and Paste at the end of the last line.
    item(XK_e, XK_a);
    item(XK_e, XK_c);
    Press(XK_End, XK_Control_L);
    item(XK_e, XK_p);
    EXPECT_EQ(save_menu_and_read("one twoone two\n\n"), "one twoone two\n\n");
    // Find "two" from the top, then Find Next goes on to the second one, which "2" replaces.
    Press(XK_Home, XK_Control_L);
    item(XK_s, XK_f);
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Find"); }, kPatienceMs));
    Settle();
    Type("two");
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Find") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    item(XK_s, XK_n);
    Type("2");
    EXPECT_EQ(save_menu_and_read("one twoone 2\n\n"), "one twoone 2\n\n");
    // New opens a second document; Next goes back to e.txt, Tile and Cascade lay them out.
    item(XK_f, XK_n);
    Type("new");
    item(XK_w, XK_n);
    Type("a");
    item(XK_w, XK_t);
    Screenshot("nx_under_xvfb_tiled.png");
    item(XK_w, XK_c);
    Screenshot("nx_under_xvfb_menu_cascaded.png");
    EXPECT_EQ(save_menu_and_read("one twoone 2a\n\n"), "one twoone 2a\n\n");
    // Help: About says what this is; Keys and Commands opens the help window, Esc closes it.
    item(XK_h, XK_a);
    EXPECT_TRUE(WaitFor([&] { return HasKeys("About Norvex"); }, kPatienceMs)) << "no About";
    Settle();
    Screenshot("nx_under_xvfb_about.png");
    Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("About Norvex"); }, kPatienceMs));
    Settle();
    item(XK_h, XK_k);
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Norvex Help"); }, kPatienceMs)) << "no help";
    Settle();
    Press(XK_Escape);
    EXPECT_TRUE(
        WaitFor([&] { return !WindowShown("Norvex Help") && FocusTitle() == "Norvex"; }, kPatienceMs))
        << FocusTitle();
    Settle();
    // Close on the new document (it is changed) asks; Discard closes it; Exit ends the editor.
    item(XK_w, XK_n);
    item(XK_f, XK_c);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Close"); }, kPatienceMs)) << "Close asked nothing";
    Press(XK_d);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Close") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    item(XK_f, XK_x);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
    EXPECT_EQ(ReadFile(dir_.File("e.txt")), "one twoone 2a\n\n");
}

// File > Print... with no printer set up says so, then offers to print to a PDF file named after
// the document; the PDF holds the document's text and the message line says where it went. No to
// replacing the PDF gives the form back.
TEST_F(NxUnderXvfb, PrintWithoutAPrinterWritesAPdfFile) {
    std::ofstream(dir_.File("p.txt")) << "first printed line\nsecond printed line\n";
    editor_ = StartEditor("p.txt");
    ASSERT_GT(editor_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
        << "the editor's window never took the keyboard";
    Settle();
    Press(XK_f, XK_Alt_L);
    Settle();
    Press(XK_p);
    // Without a print server the PDF file is offered at once: no box about printers first.
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Print to File") || HasKeys("Printing Options") ||
                                     WindowShown("Error"); },
                        kPatienceMs))
        << "File > Print... showed nothing";
    if (WindowShown("Printing Options")) {
        Press(XK_Escape);
        Press(XK_F4, XK_Alt_L);
        EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
        editor_ = -1;
        GTEST_SKIP() << "a printer is set up here";
    }
    EXPECT_FALSE(WindowShown("Error")) << "a box stood before the offer of a PDF file";
    if (WindowShown("Error")) Press(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Print to File"); }, kPatienceMs));
    Settle();
    Screenshot("nx_under_xvfb_print_to_file.png");
    const Area form = WindowArea("Print to File");
    ASSERT_GT(form.width, 0);
    Press(XK_Return);
    const std::string pdf = dir_.File("p.txt.pdf");
    EXPECT_TRUE(WaitFor([&] { return PdfPageCount(pdf) == 1; }, kPatienceMs)) << pdf;
    EXPECT_NE(PdfPageText(pdf, 0).find("second printed line"), std::string::npos);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Print to File") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    Screenshot("nx_under_xvfb_printed.png");
    // Printing onto the PDF again asks first: No gives the form back with the name in it and
    // leaves the file as it was; Enter there asks again, and Yes writes it anew.
    const std::string printed = ReadFile(pdf);
    Type("x");
    Press(XK_f, XK_Alt_L);
    Settle();
    Press(XK_p);
    EXPECT_TRUE(WaitFor([&] { return HasKeys("Print to File"); }, kPatienceMs));
    Settle();
    const auto asked = [&] {
        const Area shown = WindowArea("Print to File");
        return HasKeys("Print to File") &&
               (shown.width != form.width || shown.height != form.height);
    };
    const auto form_back = [&] {
        const Area shown = WindowArea("Print to File");
        return HasKeys("Print to File") && shown.width == form.width && shown.height == form.height;
    };
    Press(XK_Return);
    ASSERT_TRUE(WaitFor(asked, kPatienceMs)) << "replacing the PDF was not asked";
    Settle();
    Screenshot("nx_under_xvfb_print_replace_asks.png");
    Press(XK_n, XK_Alt_L);
    ASSERT_TRUE(WaitFor(form_back, kPatienceMs)) << "No did not give the form back";
    Settle();
    Screenshot("nx_under_xvfb_print_form_again.png");
    EXPECT_EQ(ReadFile(pdf), printed) << "No still replaced the PDF";
    Press(XK_Return);
    ASSERT_TRUE(WaitFor(asked, kPatienceMs)) << "the form's file was not asked about again";
    Settle();
    Press(XK_y, XK_Alt_L);
    EXPECT_TRUE(
        WaitFor([&] { return !WindowShown("Print to File") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    EXPECT_TRUE(
        WaitFor([&] { return PdfPageText(pdf, 0).find("xfirst") != std::string::npos; }, kPatienceMs))
        << "Yes did not replace the PDF";
    EXPECT_EQ(SaveAndRead("p.txt", "xfirst printed line\nsecond printed line\n"),
              "xfirst printed line\nsecond printed line\n");
    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

// The system's requests to end a program (SIGTERM at a shut-down or from kill, SIGHUP when the
// session or terminal goes) ask about unsaved work as leaving does: Cancel keeps the editor and
// the typed text, Save All saves it and ends the editor. With nothing unsaved the editor ends at
// once.
TEST_F(NxUnderXvfb, TheSystemsRequestToEndAsksAboutUnsavedWork) {
    std::ofstream(dir_.File("a.txt")) << "x\n";
    StartHoldingKeys("a.txt");
    Type("y");
    Settle();
    ASSERT_EQ(kill(editor_, SIGTERM), 0);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Quit"); }, kPatienceMs))
        << "SIGTERM did not ask about the unsaved change";
    Screenshot("nx_under_xvfb_sigterm_asks.png");
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("Quit") && EditorHasFocus(); }, kPatienceMs));
    Settle();
    ASSERT_EQ(waitpid(editor_, nullptr, WNOHANG), 0) << "Cancel did not keep the editor";
    Type("z");
    Settle();
    ASSERT_EQ(kill(editor_, SIGHUP), 0);
    ASSERT_TRUE(WaitFor([&] { return HasKeys("Quit"); }, kPatienceMs))
        << "SIGHUP did not ask about the unsaved change";
    Press(XK_a);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
    EXPECT_EQ(ReadFile(dir_.File("a.txt")), "yzx\n");

    StartHoldingKeys("a.txt");
    ASSERT_EQ(kill(editor_, SIGTERM), 0);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
}

}  // namespace
