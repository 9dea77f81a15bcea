// The editor program itself on a private X server, driven as a user drives it: keys typed
// through the X test extension, files checked byte for byte, the screen saved as PNGs. A file
// opens in a window of its own, colour coded by its language, typed keys go into it, Ctrl+S
// saves, a second start hands its file to the first one, and Alt+F4 ends the editor.
#include "platform/pm/tests/xvfb_server.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "common/tests/temp_dir.h"
#include "platform/pm/png_io.h"
#include "platform/pm/surface.h"

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class NxUnderXvfb : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        const std::string display = server_.Start(kScreenWidth, kScreenHeight, &why);
        if (display.empty()) GTEST_SKIP() << why;
        x_ = XOpenDisplay(display.c_str());
        ASSERT_NE(x_, nullptr);
        // The editor's configuration, instance socket and files live in the test's directory.
        setenv("NORVEXCONFIG", dir_.path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        setenv("NORVEXMISC", "", 1);
        setenv("NORVEX", "", 1);
        unsetenv("NORVEX_HEADLESS");
    }
    void TearDown() override {
        if (first_ > 0 && xvfb::AwaitExit(first_, 100) == -1) ADD_FAILURE() << "nx was still running";
        if (x_ != nullptr) XCloseDisplay(x_);
    }

    pid_t StartEditor(const std::string& file) {
        return xvfb::Spawn({std::string(NX_TOOLS_DIR) + "/nx", file}, -1, false,
                           dir_.path().c_str())
            .pid;
    }

    // True once the X keyboard focus is on the editor's main window.
    bool EditorHasFocus() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        char* name = nullptr;
        const bool ours = focus > PointerRoot && XFetchName(x_, focus, &name) && name != nullptr &&
                          std::string(name) == "Norvex";
        if (name != nullptr) XFree(name);
        return ours;
    }

    void Key(KeySym sym, bool down) {
        XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, sym), down ? True : False, CurrentTime);
        XFlush(x_);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void Press(KeySym sym, KeySym modifier = NoSymbol) {
        if (modifier != NoSymbol) Key(modifier, true);
        Key(sym, true);
        Key(sym, false);
        if (modifier != NoSymbol) Key(modifier, false);
    }
    void Type(const std::string& text) {
        for (const char ch : text) Press(KeySym(static_cast<unsigned char>(ch)));
    }

    // The whole screen as a PNG beside the test's other output; the set of colours seen.
    std::set<uint32_t> Screenshot(const std::string& name) {
        std::set<uint32_t> colours;
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), 0, 0, kScreenWidth, kScreenHeight,
                                  AllPlanes, ZPixmap);
        if (image == nullptr) {
            ADD_FAILURE() << "no image of the screen";
            return colours;
        }
        pm::Surface surface(kScreenWidth, kScreenHeight);
        for (int y = 0; y < kScreenHeight; ++y) {
            uint32_t* row = surface.Row(y);
            for (int x = 0; x < kScreenWidth; ++x) {
                const uint32_t rgb = uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
                row[x] = 0xFF000000 | rgb;
                colours.insert(rgb);
            }
        }
        XDestroyImage(image);
        EXPECT_TRUE(pm::WritePng(::testing::TempDir() + name, surface));
        return colours;
    }

    xvfb::Server server_;
    Display* x_ = nullptr;
    TempDir dir_{"nxxvfb"};
    pid_t first_ = -1;
};

TEST_F(NxUnderXvfb, TypingSavingHandingOverAndLeaving) {
    std::ofstream(dir_.File("a.c")) << "int x;\n// note\nlong y;\n";
    std::ofstream(dir_.File("b.c")) << "b\n";
    first_ = StartEditor("a.c");
    ASSERT_GT(first_, 0);
    ASSERT_TRUE(WaitFor([&] { return EditorHasFocus(); }, 20000))
        << "the editor's window never took the keyboard";

    Type("xy");
    Press(XK_Return);
    Press(XK_s, XK_Control_L);
    const std::string typed = "xy\nint x;\n// note\nlong y;\n";
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("a.c")) == typed; }, 10000))
        << "a.c holds \"" << ReadFile(dir_.File("a.c")) << "\"";
    // A C file is colour coded: the comment's green and the keyword's purple are on the screen
    // (the cursor's line is drawn in the current-line colour instead).
    const std::set<uint32_t> colours = Screenshot("nx_under_xvfb_typed.png");
    EXPECT_TRUE(colours.count(0x008000)) << "no comment colour";
    EXPECT_TRUE(colours.count(0x800080)) << "no keyword colour";

    // A second start hands its file (named relative to its own directory) to the first one and
    // ends; the file opens in a window of its own there and takes the keys.
    const pid_t second = StartEditor("b.c");
    ASSERT_GT(second, 0);
    EXPECT_EQ(xvfb::AwaitExit(second, 15000), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the hand-over is polled
    Type("z");
    Press(XK_s, XK_Control_L);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(dir_.File("b.c")) == "zb\n"; }, 10000))
        << "b.c holds \"" << ReadFile(dir_.File("b.c")) << "\"";
    EXPECT_EQ(ReadFile(dir_.File("a.c")), typed);
    Screenshot("nx_under_xvfb_handed_over.png");

    Press(XK_F4, XK_Alt_L);
    EXPECT_EQ(xvfb::AwaitExit(first_, 15000), 0);
    first_ = -1;
}

}  // namespace
