// The editor's own help, end to end on a private X server: "help" on the command line opens the
// help file built beside nx in a help window of its own at the Keys topic, "help mouse" at the
// Mouse topic, a name the help does not have at its contents, "help index" at the index under
// its heading; F1 (bound to "help") opens it at the Keys topic; the window's keys copy the topic
// (read back by another program, xclip) and Esc closes it. The screen is saved as PNGs.
#include "winsys/tests/xvfb_server.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "common/tests/temp_dir.h"
#include "tests/nx_xvfb_fixture.h"
#include "winsys/base/surface.h"
#include "winsys/testing/png_io.h"

using namespace ::common;
using namespace ::platform;

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr char kHelpTitle[] = "Norvex Help";
using xvfb::kPatienceMs;
// The slot of F1 in an event table, and the table the default keys are in.
constexpr char kF1Slot[] = " 354 ";
constexpr char kDefaultKeys[] = "events \"default-keys\"";

// The default start listing with F1 bound to "help" when it is not bound yet.
std::string ListingWithF1() {
    std::ifstream in(NX_START_LISTING);
    std::string listing, line;
    while (std::getline(in, line)) {
        if (line.rfind(kDefaultKeys, 0) == 0 && line.find(kF1Slot) == std::string::npos)
            line += std::string(kF1Slot) + "help";
        listing += line + "\n";
    }
    return listing;
}

class HelpUnderXvfb : public xvfb::NxXvfbFixture {
  protected:
    HelpUnderXvfb() : NxXvfbFixture(kScreenWidth, kScreenHeight, "nxhelp") {}

    void SetUp() override {
        if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed";
        NxXvfbFixture::SetUp();
    }
    // Starts the editor (from the start file given, else the default one beside nx).
    void StartEditor(const std::string& start_file = "") {
        std::vector<std::string> words = {std::string(NX_TOOLS_DIR) + "/nx"};
        if (!start_file.empty()) words.insert(words.end(), {"-x", start_file});
        editor_ = xvfb::Spawn(words, -1, false, dir_.path().c_str()).pid;
        ASSERT_GT(editor_, 0);
        ASSERT_TRUE(WaitFor([&] { return IsEditorTitle(FocusTitle()); }, kPatienceMs))
            << "the editor's window never took the keyboard";
    }
    void TearDown() override {
        if (editor_ > 0) {
            Press(XK_F4, XK_Alt_L);
            if (xvfb::AwaitExit(editor_, kPatienceMs) == -1) ADD_FAILURE() << "nx was still running";
            editor_ = -1;
        }
        NxXvfbFixture::TearDown();
    }

    // The title of the top-level window that has the keyboard.
    // The editor's main window: "Norvex", or "Norvex - <document>" while one is maximized.
    static bool IsEditorTitle(const std::string& title) {
        return title == "Norvex" || title.rfind("Norvex - ", 0) == 0;
    }
    std::string FocusTitle() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        for (Window w = focus; w > PointerRoot;) {
            char* name = nullptr;
            if (XFetchName(x_, w, &name) && name != nullptr) {
                const std::string title = name;
                XFree(name);
                return title;
            }
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(x_, w, &root, &parent, &children, &count)) break;
            if (children != nullptr) XFree(children);
            w = parent;
        }
        return {};
    }
    // Esc reaches the command line from the text; the command runs with Enter.
    void RunCommand(const std::string& command) {
        Press(XK_Escape);
        round_trip_->AwaitSettled(kPatienceMs);  // the command line has the keys
        Type(command);
        Press(XK_Return);
    }
    // Whether the help window shows and has the keyboard before the patience runs out.
    bool AwaitHelpWithTheKeys() {
        return WaitFor([&] { return WindowShown(kHelpTitle) && FocusTitle() == kHelpTitle; },
                       kPatienceMs);
    }
    // Tab highlights the topic's first link, Enter follows it.
    void FollowFirstLink() {
        Press(XK_Tab);
        Press(XK_Return);
    }
    // Ctrl+C in the help window (nothing selected: the whole topic), and the topic's first line
    // once another program reads it.
    std::string CopiedTopicTitle(const std::string& want) {
        Press(XK_c, XK_Control_L);
        std::string first;
        WaitFor(
            [&] {
                const std::string text = ClipboardOfOthers();
                first = text.substr(0, text.find_first_of("\r\n"));
                return first == want;
            },
            kPatienceMs);
        return first;
    }
    void Screenshot(const std::string& name) {
        Settle();  // what was sent last is drawn
        const winsys::Surface screen = GrabScreen(0, 0, kScreenWidth, kScreenHeight);
        EXPECT_TRUE(winsys::WritePng(::testing::TempDir() + name, screen));
    }
};

TEST_F(HelpUnderXvfb, HelpOpensAtItsKeysTopicThenAtTheTopicNamed) {
    StartEditor();
    RunCommand("help");
    ASSERT_TRUE(AwaitHelpWithTheKeys()) << "no help window with the keyboard";
    EXPECT_EQ(CopiedTopicTitle("Keys"), "Keys");
    Screenshot("help_keys_topic.png");

    // Esc closes the help window; the editor goes on.
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !WindowShown(kHelpTitle); }, kPatienceMs));
    ASSERT_TRUE(WaitFor([&] { return IsEditorTitle(FocusTitle()); }, kPatienceMs));

    RunCommand("help mouse");
    ASSERT_TRUE(AwaitHelpWithTheKeys());
    EXPECT_EQ(CopiedTopicTitle("Mouse"), "Mouse");

    // Alt+Right: the next topic in the help's order.
    Press(XK_Right, XK_Alt_L);
    EXPECT_EQ(CopiedTopicTitle("Commands"), "Commands");

    // A name the help does not have: its contents, and the message line says so.
    Press(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return IsEditorTitle(FocusTitle()); }, kPatienceMs));
    RunCommand("help no-such-topic");
    ASSERT_TRUE(AwaitHelpWithTheKeys());
    EXPECT_EQ(CopiedTopicTitle("Contents"), "Contents");
    Screenshot("help_unknown_topic.png");
    FollowFirstLink();  // Keys
    EXPECT_EQ(CopiedTopicTitle("Keys"), "Keys");
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return IsEditorTitle(FocusTitle()); }, kPatienceMs));
}

// The index opens under its heading and, as every other topic, leads back to the contents.
TEST_F(HelpUnderXvfb, TheIndexShowsItsHeadingAndLeadsBackToTheContents) {
    StartEditor();
    RunCommand("help index");
    ASSERT_TRUE(AwaitHelpWithTheKeys()) << "no help window with the keyboard";
    EXPECT_EQ(CopiedTopicTitle("Index"), "Index");
    Screenshot("help_index_topic.png");
    FollowFirstLink();
    EXPECT_EQ(CopiedTopicTitle("Contents"), "Contents");
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return IsEditorTitle(FocusTitle()); }, kPatienceMs));
}

TEST_F(HelpUnderXvfb, F1ShowsTheHelpAtItsKeysTopic) {
    // The default start file, F1 bound to "help" in its default keys, assembled as the build
    // assembles it.
    std::ofstream(dir_.File("f1.lst")) << ListingWithF1();
    const xvfb::Child nxtw = xvfb::Spawn({std::string(NX_TOOLS_DIR) + "/nxtw", "-q", "-w", "-o",
                                          dir_.File("f1.sta"), dir_.File("f1.lst")},
                                         -1, false);
    ASSERT_GT(nxtw.pid, 0);
    ASSERT_EQ(xvfb::AwaitExit(nxtw.pid, kPatienceMs), 0);
    StartEditor(dir_.File("f1.sta"));
    Press(XK_F1);
    ASSERT_TRUE(AwaitHelpWithTheKeys()) << "F1 opened no help window";
    EXPECT_EQ(CopiedTopicTitle("Keys"), "Keys");
    Screenshot("help_f1_keys_topic.png");
    Press(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return IsEditorTitle(FocusTitle()); }, kPatienceMs));
}

}  // namespace
