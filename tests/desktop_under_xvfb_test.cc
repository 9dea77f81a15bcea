// The editor program with the desktop around it, on a private X server with openbox as the
// window manager: files dragged from another program (an XDND source speaking as a file
// manager does) and dropped on the text, the status line or the menu bar open in front as Open
// opens them; the help of a menu item shows on the message line while the item is highlighted;
// a pointer resting on a status-line field shows the field's tip just above the status line;
// and while a document is maximised, a menu bar item inserted at position 0 goes behind the
// document's system menu, which stays first. The screen is saved as PNGs.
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

#include <array>
#include <fstream>
#include <set>
#include <string>

#include "desktop/frontend/tests/xdnd_source.h"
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

// In the main window (its top left corner 0, 0): the middle of the menu bar's height, below the
// title bar the editor draws.
constexpr int kMenuBarMiddle = 31;

// A part of the screen, in screen pixels.
struct Area {
    int x, y, width, height;
};

class DesktopUnderXvfb : public xvfb::NxXvfbFixture {
  protected:
    DesktopUnderXvfb() : NxXvfbFixture(kScreenWidth, kScreenHeight, "nxdesk") {}

    void SetUp() override {
        NxXvfbFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(StartOpenbox()) << "openbox did not take the screen";
    }

    // The editor started on the file, which holds `text`, holding the keyboard and settled;
    // the main window's X window and where it stands on the screen are kept.
    void StartOn(const std::string& name, const std::string& text) {
        std::ofstream(dir_.File(name), std::ios::binary) << text;
        StartHoldingKeys(name);
        int revert = 0;
        XGetInputFocus(x_, &main_, &revert);
        ASSERT_GT(main_, Window(PointerRoot));
        XWindowAttributes a{};
        ASSERT_TRUE(XGetWindowAttributes(x_, main_, &a));
        Window child = 0;
        XTranslateCoordinates(x_, main_, DefaultRootWindow(x_), 0, 0, &left_, &top_, &child);
        width_ = a.width;
        height_ = a.height;
    }

    // A part of the main window (its top left corner 0, 0) as it is on the screen now.
    winsys::Surface Grab(const Area& a) {
        return GrabScreen(left_ + a.x, top_ + a.y, a.width, a.height);
    }
    static int DifferingPixels(const winsys::Surface& a, const winsys::Surface& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height();
        int differing = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) differing += a.Row(y)[x] != b.Row(y)[x];
        return differing;
    }
    // The whole screen as a PNG beside the test's other output.
    void Screenshot(const std::string& name) {
        Settle();
        EXPECT_TRUE(winsys::WritePng(::testing::TempDir() + name,
                                     GrabScreen(0, 0, kScreenWidth, kScreenHeight)));
    }

    // Another program drags the file onto the point (x, y) of the main window and lets go
    // there; what it heard from the editor.
    xvfb::SourceReport DropFile(const std::string& path, int x, int y) {
        xvfb::XdndSource source(DisplayString(x_), main_, left_ + x, top_ + y, "text/uri-list",
                                "file://" + path + "\r\n");
        return source.Run();
    }

    // The pointer moves to the point (x, y) of the main window.
    void PointAt(int x, int y) {
        XTestFakeMotionEvent(x_, -1, left_ + x, top_ + y, CurrentTime);
        XFlush(x_);
    }

    // Runs a macro source file of the test's folder from the command line, as a user runs one
    // by typing its name.
    void RunMacroFile(const std::string& name) {
        Press(XK_Escape);
        Settle();
        Type(name);
        Press(XK_Return);
        Settle();
    }

    // True once the main window's title names the file (the document in front).
    bool InFront(const std::string& name) {
        return WaitFor([&] { return FocusTitle().find(name) != std::string::npos; }, kPatienceMs);
    }

    Window main_ = 0;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// Three files dropped one after the other on the text, the status line and the menu bar: the
// drop is taken as a copy, each file opens in front (the main window's title names it) and takes
// the keys, and the keys typed there go into that file.
TEST_F(DesktopUnderXvfb, ADroppedFileOpensInFront) {
    StartOn("first.txt", "first\n");
    const struct {
        const char* name;
        const char* place;
        int x, y;
    } drops[] = {
        {"text_drop.txt", "text", width_ / 2, height_ / 2},
        {"status_drop.txt", "status line", width_ / 2, height_ - 12},
        {"menu_drop.txt", "menu bar", width_ / 2, kMenuBarMiddle},
    };
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.place);
        const std::string path = dir_.File(drop.name);
        std::ofstream(path, std::ios::binary) << "dropped\n";
        const xvfb::SourceReport report = DropFile(path, drop.x, drop.y);
        EXPECT_TRUE(report.aware);
        EXPECT_TRUE(report.accepted);
        EXPECT_TRUE(report.listAsked);
        ASSERT_TRUE(report.finished);
        EXPECT_TRUE(report.taken);
        ASSERT_TRUE(InFront(drop.name)) << "title: " << FocusTitle();
        Settle();
        Screenshot(std::string("desktop_dropped_on_") + (drop.place[0] == 't'   ? "text"
                                                         : drop.place[0] == 's' ? "status"
                                                                                : "menu") +
                   ".png");
        Type("z");
        Settle();
        Press(XK_s, XK_Control_L);
        EXPECT_TRUE(WaitFor([&] { return ReadFile(path) == "zdropped\n"; }, kPatienceMs))
            << ReadFile(path);
    }
    EXPECT_EQ(ReadFile(dir_.File("first.txt")), "first\n");
    Leave();
}

// A macro that gives the document a menu bar of its own: "&Alpha" with two items whose help
// says what they are, "&Beta", and then "&Zeta" inserted at position 0 while the document is
// maximised.
constexpr char kMenuMacro[] = R"(listing 1
entry defmain main
global rc
menu helpbar
symbol helpbar_template 2 const:helpbar 0 0

proc add_submenu params 3 static
body
    push_var 0
    push_var 2
    push_short 16
    push_var 1
    menu_insert 4
    push_var rc
    return
endproc

proc add_item params 3 static
body
    push_var 0
    push_short -1
    push_short 8
    push_var 1
    push_str ""
    push_str ""
    push_var 2
    menu_insert 7
    push_var rc
    return
endproc

proc main params 1 locals 3
body
    ; 16: the menu bar, 17: the active editor window, 18: a submenu
    push_short 3
    get_property_of 67 0
    store 17
    push_var 17
    form_ref helpbar_template
    push_str "M"
    with_object 2
    menu_load 2
    store 16
    push_var 16
    push_str "&Alpha"
    push_short -1
    call 3 add_submenu
    store 18
    push_var 18
    push_str "&First"
    push_str "First item of Alpha"
    call 3 add_item
    drop
    push_var 18
    push_str "&Second"
    push_str "Second item of Alpha"
    call 3 add_item
    drop
    push_var 16
    push_str "&Beta"
    push_short -1
    call 3 add_submenu
    store 18
    push_var 18
    push_str "&Third"
    push_str "The only item of Beta"
    call 3 add_item
    drop
    push_var 17
    push_var 16
    with_object 1
    menu_set 1
    push_var 16
    push_str "&Zeta"
    push_short 0
    call 3 add_submenu
    store 18
    push_var 18
    push_str "&Last"
    push_str "The only item of Zeta"
    call 3 add_item
    drop
    push_short 0
    return
endproc
)";

// The start of the main window's menu bar (its top left corner 0, 0), where a maximised
// document's system menu stands.
constexpr Area kMenuBarStart{2, 24, 20, 15};

// With a document maximised, its system menu stands first on the menu bar and stays first when
// a macro inserts an item at position 0; the item goes right behind it. The help of the menu
// item highlighted shows on the message line.
TEST_F(DesktopUnderXvfb, MenuHelpAndPositionsWhileMaximised) {
    StartOn("doc.txt", "text\n");
    std::ofstream(dir_.File("helpbar.e"), std::ios::binary) << kMenuMacro;
    Screenshot("desktop_menu_before.png");
    const winsys::Surface system_menu = Grab(kMenuBarStart);
    const Area bar_items{kMenuBarStart.x + kMenuBarStart.width, kMenuBarStart.y, 240,
                         kMenuBarStart.height};
    const winsys::Surface default_items = Grab(bar_items);
    // The editor compiles the macro first; the menu bar changes once it ran.
    RunMacroFile("helpbar.e");
    const bool ran =
        WaitFor([&] { return DifferingPixels(default_items, Grab(bar_items)) > 0; }, kPatienceMs);
    Screenshot("desktop_menu_zeta_inserted.png");
    ASSERT_TRUE(ran) << "the macro's menu bar never showed";
    EXPECT_EQ(DifferingPixels(system_menu, Grab(kMenuBarStart)), 0)
        << "the document's system menu is no longer first on the menu bar";

    const Area message_line{4, height_ - 22, width_ / 3, 18};
    const winsys::Surface quiet = Grab(message_line);
    Press(XK_a, XK_Alt_L);
    Settle();
    Press(XK_Down);
    Settle();
    Screenshot("desktop_menu_item_help.png");
    EXPECT_GT(DifferingPixels(quiet, Grab(message_line)), 0) << "no help on the message line";
    Press(XK_Escape);
    Press(XK_Escape);
    Settle();
    Leave();
}

// The pointer resting on the status line's line field shows its tip after the delay: a window
// of the editor's appears just above the status line and says where a click leads; moving away
// from the fields takes it down again.
TEST_F(DesktopUnderXvfb, ATipShowsOverAStatusLineField) {
    StartOn("tip.txt", "one\ntwo\n");
    Screenshot("desktop_tip_before.png");
    const Area above_status{0, height_ - 60, width_, 34};
    const winsys::Surface before = Grab(above_status);
    // The fields stand at the right of the status line; the line field is the first of them.
    PointAt(width_ - 200, height_ - 12);
    Settle();
    PointAt(width_ - 199, height_ - 12);
    EXPECT_TRUE(WaitFor([&] { return DifferingPixels(before, Grab(above_status)) > 0; },
                        kPatienceMs))
        << "no tip over the status line";
    Screenshot("desktop_tip_shown.png");
    PointAt(width_ / 2, height_ / 2);
    EXPECT_TRUE(WaitFor([&] { return DifferingPixels(before, Grab(above_status)) == 0; },
                        kPatienceMs))
        << "the tip stayed";
    Leave();
}

}  // namespace
