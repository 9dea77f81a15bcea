// The set-up the whole-program tests share: the editor program `nx` on a private X server of
// the test's own, its configuration, instance socket and files in the test's directory, driven
// as a user drives it through the X test extension, the screen and the clipboard read back, and
// waits for the editor to take in what was sent (editor_round_trip.h) without fixed pauses.
// A test fixture derives from NxXvfbFixture, naming its screen size and its folder's prefix.
#pragma once

#include "winsys/tests/xvfb_server.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/tests/editor_round_trip.h"
#include "winsys/base/surface.h"

namespace xvfb {
using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

class NxXvfbFixture : public ::testing::Test {
  protected:
    NxXvfbFixture(int screen_width, int screen_height, const std::string& dir_prefix)
        : screen_width_(screen_width), screen_height_(screen_height), dir_(dir_prefix) {}

    void SetUp() override {
        std::string why;
        const std::string display = server_.Start(screen_width_, screen_height_, &why);
        if (display.empty()) GTEST_SKIP() << why;
        x_ = XOpenDisplay(display.c_str());
        ASSERT_NE(x_, nullptr);
        round_trip_ = std::make_unique<EditorRoundTrip>(x_);
        // A window the editor closes between listing the windows and asking about one is no
        // failure of the test: Xlib's default handler would end the test process on it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // The editor's configuration, instance socket and files live in the test's directory.
        setenv("NORVEXCONFIG", dir_.path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        setenv("NORVEXMISC", "", 1);
        setenv("NORVEX", "", 1);
        unsetenv("NORVEX_HEADLESS");
    }
    // The editor started by StartHoldingKeys must have ended by now (a test ends it by Leave,
    // or sets editor_ to -1 once it saw it end). A window manager started goes with the display.
    void TearDown() override {
        if (editor_ > 0 && AwaitExit(editor_, 100) == -1) ADD_FAILURE() << "nx was still running";
        round_trip_.reset();
        if (x_ != nullptr) XCloseDisplay(x_);
        if (window_manager_ > 0) {
            kill(window_manager_, SIGTERM);
            waitpid(window_manager_, nullptr, 0);
        }
    }

    // Starts openbox on the test's display with its default configuration; false when it is
    // not installed or never took the screen.
    bool StartOpenbox() {
        if (access("/usr/bin/openbox", X_OK) != 0) return false;
        setenv("XDG_CONFIG_HOME", dir_.File("wm-config").c_str(), 1);
        window_manager_ = Spawn({"/usr/bin/openbox", "--sm-disable"}, -1, false).pid;
        if (window_manager_ <= 0) return false;
        const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
        return WaitFor(
            [&] {
                Atom type = None;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                const bool has = XGetWindowProperty(x_, DefaultRootWindow(x_), check, 0, 1, False,
                                                    AnyPropertyType, &type, &format, &count,
                                                    &after, &data) == Success &&
                                 count == 1;
                if (data != nullptr) XFree(data);
                return has;
            },
            kPatienceMs);
    }

    // A file's bytes ("" when it cannot be read).
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // True once `done` holds, false when it did not within `ms`.
    static bool WaitFor(const std::function<bool()>& done, int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // An `nx` (the first, or a second one that hands its file over) on a file of the test's
    // folder; its pid.
    pid_t StartEditor(const std::string& file) {
        return Spawn({std::string(NX_TOOLS_DIR) + "/nx", file}, -1, false, dir_.path().c_str()).pid;
    }
    // The editor started on a file of the test folder, holding the keyboard and settled.
    void StartHoldingKeys(const std::string& name) {
        editor_ = StartEditor(name);
        ASSERT_GT(editor_, 0);
        ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, kPatienceMs))
            << "the editor's window never took the keyboard";
        Settle();
    }
    // Alt+F4 with nothing unsaved ends the editor.
    void Leave() {
        Press(XK_F4, XK_Alt_L);
        EXPECT_EQ(AwaitExit(editor_, kPatienceMs), 0);
        editor_ = -1;
    }

    // The title of the window that has the X keyboard focus ("" when none).
    std::string FocusTitle() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        char* name = nullptr;
        std::string title;
        if (focus > PointerRoot && XFetchName(x_, focus, &name) && name != nullptr) title = name;
        if (name != nullptr) XFree(name);
        return title;
    }
    // True once the X keyboard focus is on the editor's main window (titled "Norvex", followed
    // by the document's name while a document is maximized in it).
    bool EditorHasFocus() { return FocusTitle().rfind("Norvex", 0) == 0; }
    // True while a top-level window with that title is on the screen.
    bool WindowShown(const std::string& title) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        bool shown = false;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return false;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            char* name = nullptr;
            if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable &&
                XFetchName(x_, children[i], &name) && name != nullptr)
                shown = shown || title == name;
            if (name != nullptr) XFree(name);
        }
        if (children != nullptr) XFree(children);
        return shown;
    }
    // True once a window with that title is on the screen and has the X keyboard focus. Keys
    // for a form or a question wait for this: the editor gives the X focus to a window once it
    // is on the screen and has read that it is, so keys sent before then may miss it.
    bool HasKeys(const std::string& title) { return WindowShown(title) && FocusTitle() == title; }

    // Waits for the editor to take in what was sent and draw what it did (editor_round_trip.h).
    void Settle() { round_trip_->AwaitSettled(kPatienceMs); }

    void Key(KeySym sym, bool down) {
        XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, sym), down ? True : False, CurrentTime);
        if (burst_) return;
        XFlush(x_);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The keys `type` sends go out as one burst, the way xdotool or a fast typist sends them:
    // nothing waits between them, so the editor reads them all at once.
    void AtOnce(const std::function<void()>& type) {
        burst_ = true;
        type();
        burst_ = false;
        XFlush(x_);
    }
    void Press(KeySym sym, KeySym modifier = NoSymbol, KeySym second_modifier = NoSymbol) {
        if (modifier != NoSymbol) Key(modifier, true);
        if (second_modifier != NoSymbol) Key(second_modifier, true);
        Key(sym, true);
        Key(sym, false);
        if (second_modifier != NoSymbol) Key(second_modifier, false);
        if (modifier != NoSymbol) Key(modifier, false);
    }
    // Characters whose keysym is their own code (letters, digits, ".", "-", " ", ...).
    void Type(const std::string& text) {
        for (const char ch : text) Press(KeySym(static_cast<unsigned char>(ch)));
    }

    // What another program (xclip) reads from the clipboard.
    static std::string ClipboardOfOthers() {
        const Child c = Spawn({"xclip", "-selection", "clipboard", "-o"}, 1, false);
        if (c.pid < 0) return "<no xclip>";
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = read(c.fd, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
        close(c.fd);
        waitpid(c.pid, nullptr, 0);
        return out;
    }

    // A part of the screen as it is now (blank, and a failure, when it cannot be read).
    winsys::Surface GrabScreen(int x, int y, int width, int height) {
        winsys::Surface surface(width, height);
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), x, y, unsigned(width),
                                  unsigned(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            ADD_FAILURE() << "no image of the screen";
            return surface;
        }
        for (int row = 0; row < height; ++row) {
            uint32_t* pixels = surface.Row(row);
            for (int col = 0; col < width; ++col)
                pixels[col] = 0xFF000000 | uint32_t(XGetPixel(image, col, row) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return surface;
    }

    const int screen_width_, screen_height_;
    Server server_;
    Display* x_ = nullptr;
    std::unique_ptr<EditorRoundTrip> round_trip_;
    TempDir dir_;
    pid_t editor_ = -1;  // the editor StartHoldingKeys started, until it ended
    pid_t window_manager_ = -1;  // the window manager StartOpenbox started
    bool burst_ = false;
};

}  // namespace xvfb
