// The system menus of the editor program itself on a private X server with openbox as the
// window manager, used with the mouse and the keys as a user uses them. The program draws these
// menus itself: the document's, under its icon at the left of the menu bar while the document
// is maximised and under the icon in its own title bar otherwise. The highlighted item's help
// is on the message line; Close on a document with unsaved text asks about it; Restore and
// Maximize change the document's state; the main window's Close quits. The screen is saved as
// PNGs.
#include "winsys/tests/xvfb_server.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/nx_xvfb_fixture.h"
#include "winsys/base/surface.h"
#include "winsys/testing/png_io.h"

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
using xvfb::kPatienceMs;

// Points in the editor's main window (its top left corner 0, 0; 600 by 450 pixels).
struct Point {
    int x, y;
};
// With the document maximised: its icon at the left of the menu bar, and the items of the menu
// it opens.
constexpr Point kMergedIcon{13, 33};
constexpr Point kMergedRestore{42, 54}, kMergedClose{42, 121};
// With the document restored (the first place the editor gives a document): the icon in its
// title bar, and the Maximize item of the menu it opens.
constexpr Point kOwnIcon{19, 59};
constexpr Point kOwnMaximize{57, 160};
// The main window's own icon at the left of its title bar, and the Close item of its menu.
constexpr Point kMainIcon{13, 13};
constexpr Point kMainClose{42, 141};
// The message line's text, left on the status line.
constexpr int kMessageLeft = 8, kMessageTop = 425, kMessageWidth = 360, kMessageHeight = 16;
// More dark pixels than this on the message line are a text.
constexpr int kSomeText = 20;
// The square probed for a menu under an icon: how far below the icon's middle, and its side.
constexpr int kBelowIcon = 16, kMenuProbe = 40;
// The strip of a menu item probed for its highlight: half its height and its width.
constexpr int kItemHalf = 6, kItemWidth = 100;

class SystemMenuUnderXvfb : public xvfb::NxXvfbFixture {
  protected:
    SystemMenuUnderXvfb() : NxXvfbFixture(kScreenWidth, kScreenHeight, "nxsysmenu") {}

    // Where the window that has the keyboard (the editor's main window) stands on the screen.
    Point Origin() {
        Window focus = 0, child = 0;
        int revert = 0, x = 0, y = 0;
        XGetInputFocus(x_, &focus, &revert);
        if (focus > PointerRoot)
            XTranslateCoordinates(x_, focus, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
        return {x, y};
    }
    // The pointer moves to the point of the main window and the editor takes that in.
    void MoveTo(Point p) {
        XTestFakeMotionEvent(x_, -1, origin_.x + p.x, origin_.y + p.y, CurrentTime);
        XFlush(x_);
        Settle();
    }
    // The pointer moves onto a menu item, and true once the item is drawn highlighted (its
    // strip changed).
    bool Highlight(Point item) {
        const auto strip = [&] {
            return GrabScreen(origin_.x + item.x, origin_.y + item.y - kItemHalf, kItemWidth,
                              2 * kItemHalf);
        };
        const winsys::Surface before = strip();
        MoveTo(item);
        return WaitFor([&] { return !(strip() == before); }, kPatienceMs);
    }
    void ClickAt(Point p) {
        MoveTo(p);
        XTestFakeButtonEvent(x_, 1, True, CurrentTime);
        XTestFakeButtonEvent(x_, 1, False, CurrentTime);
        XFlush(x_);
        Settle();
    }
    winsys::Surface MessageLine() {
        return GrabScreen(origin_.x + kMessageLeft, origin_.y + kMessageTop, kMessageWidth,
                          kMessageHeight);
    }
    // The message line once it is as `wanted` says (as it is when it never gets so).
    winsys::Surface MessageLineOnce(const std::function<bool(const winsys::Surface&)>& wanted) {
        winsys::Surface now = MessageLine();
        WaitFor([&] { return wanted(now = MessageLine()); }, kPatienceMs);
        return now;
    }
    // A click on the icon, and true once the menu it opens is drawn below it (a menu opens
    // in a window of its own, which may come on the screen a moment after the click).
    bool MenuOpensUnder(Point icon) {
        const auto below = [&] {
            return GrabScreen(origin_.x + icon.x, origin_.y + icon.y + kBelowIcon, kMenuProbe,
                              kMenuProbe);
        };
        const winsys::Surface before = below();
        ClickAt(icon);
        const bool opened = WaitFor([&] { return !(below() == before); }, kPatienceMs);
        Settle();
        return opened;
    }
    // How many pixels carry text color (the message line's text is dark on light grey).
    static int DarkPixels(const winsys::Surface& s) {
        int dark = 0;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) dark += (s.Row(y)[x] & 0xFF) < 0x60 ? 1 : 0;
        return dark;
    }
    void Screenshot(const std::string& name) {
        Settle();
        EXPECT_TRUE(winsys::WritePng(::testing::TempDir() + name,
                                     GrabScreen(0, 0, kScreenWidth, kScreenHeight)));
    }

    Point origin_{0, 0};
};

// The document's menu opened with a click on its icon: the item under the pointer tells its help
// on the message line; Close asks about the unsaved text and Esc keeps it; Restore from the same
// menu restores the document, whose own title-bar icon then opens its menu, where Maximize
// maximises it again. The main window's icon opens its menu, whose Close quits.
TEST_F(SystemMenuUnderXvfb, TheDocumentsMenuClosesRestoresAndMaximizes) {
    if (!StartOpenbox()) GTEST_SKIP() << "openbox is not installed (Debian package openbox)";
    std::ofstream(dir_.File("doc.txt"), std::ios::binary) << "one\ntwo\n";
    ASSERT_NO_FATAL_FAILURE(StartHoldingKeys("doc.txt"));
    const std::string maximised_title = "Norvex - " + dir_.File("doc.txt") + " *";
    Type("x");
    ASSERT_TRUE(WaitFor([&] { return FocusTitle() == maximised_title; }, kPatienceMs))
        << "in front: " << FocusTitle();
    Settle();
    origin_ = Origin();

    // The start-up greeting goes when the menu opens; each item's help then stands there.
    ASSERT_TRUE(MenuOpensUnder(kMergedIcon));
    EXPECT_TRUE(Highlight(kMergedRestore));
    const winsys::Surface restore_help =
        MessageLineOnce([](const winsys::Surface& s) { return DarkPixels(s) > kSomeText; });
    EXPECT_TRUE(Highlight(kMergedClose));
    const winsys::Surface close_help =
        MessageLineOnce([&](const winsys::Surface& s) { return !(s == restore_help); });
    Screenshot("system_menu_of_a_maximised_document.png");
    EXPECT_FALSE(close_help == restore_help) << "the help did not follow the highlight";
    EXPECT_GT(DarkPixels(restore_help), kSomeText) << "no help for Restore";
    EXPECT_GT(DarkPixels(close_help), kSomeText) << "no help for Close";

    ClickAt(kMergedClose);
    ASSERT_TRUE(WaitFor([&] { return FocusTitle() == "Close"; }, kPatienceMs))
        << "Close asked nothing; in front: " << FocusTitle();
    Screenshot("system_menu_close_asks.png");
    Press(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return FocusTitle() == maximised_title; }, kPatienceMs))
        << "in front: " << FocusTitle();
    EXPECT_EQ(ReadFile(dir_.File("doc.txt")), "one\ntwo\n");
    Settle();

    ASSERT_TRUE(MenuOpensUnder(kMergedIcon));
    ClickAt(kMergedRestore);
    ASSERT_TRUE(WaitFor([&] { return FocusTitle() == "Norvex"; }, kPatienceMs))
        << "not restored; in front: " << FocusTitle();
    Settle();

    ASSERT_TRUE(MenuOpensUnder(kOwnIcon));
    EXPECT_TRUE(Highlight(kOwnMaximize));
    Screenshot("system_menu_of_a_restored_document.png");
    ClickAt(kOwnMaximize);
    EXPECT_TRUE(WaitFor([&] { return FocusTitle() == maximised_title; }, kPatienceMs))
        << "not maximised; in front: " << FocusTitle();
    Settle();
    Screenshot("system_menu_maximised_again.png");

    // The main window's own menu: its Close quits the program (its help says so, not the
    // document's), which asks about the text; Discard ends the editor with the file as it was.
    ASSERT_TRUE(MenuOpensUnder(kMainIcon));
    EXPECT_TRUE(Highlight(kMainClose));
    const winsys::Surface quit_help =
        MessageLineOnce([&](const winsys::Surface& s) { return !(s == close_help); });
    Screenshot("system_menu_of_the_main_window.png");
    EXPECT_FALSE(quit_help == close_help) << "the main window's Close tells the document's help";
    EXPECT_GT(DarkPixels(quit_help), kSomeText) << "no help for the main window's Close";
    ClickAt(kMainClose);
    ASSERT_TRUE(WaitFor([&] { return FocusTitle() == "Quit"; }, kPatienceMs))
        << "in front: " << FocusTitle();
    Press(XK_d);
    EXPECT_EQ(xvfb::AwaitExit(editor_, kPatienceMs), 0);
    editor_ = -1;
    EXPECT_EQ(ReadFile(dir_.File("doc.txt")), "one\ntwo\n");
}

}  // namespace
