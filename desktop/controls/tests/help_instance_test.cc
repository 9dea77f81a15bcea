// The editor's help viewer behind the help services: a book opens at the topic asked for, the
// shelf ("/") is searched book by book, the help instance shows its library's contents in a
// window of its own on the cover page, with its index, help on help and panels by number and
// by name.
#include "desktop/controls/helpview/help_instance.h"

#include "common/error_codes.h"
#include "desktop/controls/testing/help_instance_testing.h"
#include "desktop/controls/tests/help_viewer_fixture.h"
#include "winsys/core/input.h"
#include "winsys/testing/png_io.h"

namespace desktop {

namespace {

class HelpInstance : public HelpViewer {
  protected:
    void TearDown() override {
        InstanceWindow(viewer).Close();
        BookWindow(viewer).Close();
        HelpViewer::TearDown();
    }
    // A book whose topics are titled as given, each with a keyword "k-<title>".
    std::string Book(const std::string& name, const std::vector<std::string>& titles) {
        HelpFileWriter w;
        for (const std::string& t : titles) {
            w.keywords.push_back({"k-" + t, int32_t(w.topics.size()), 0});
            w.topics.push_back({t, t + " text\n"});
        }
        const std::string path = HelpTestPath(name);
        EXPECT_TRUE(w.Write(path));
        return path;
    }
    static std::string Title(const HelpWindow& window) {
        const HelpViewState* s = window.state();
        if (s == nullptr || !s->HasTopic()) return "<none>";
        return std::string(s->tables.TopicTitle(s->current_topic));
    }
    static std::string WindowText(const HelpWindow& window) {
        return winsys::GetWindowText(window.frame());
    }

    EditorHelpViewer viewer;
};

TEST_F(HelpInstance, BooksOpenAtTheTopicAskedFor) {
    const std::string guide = Book("guide.inf", {"Guide", "Editing", "Saving"});
    const std::string other = Book("other.inf", {"Other", "Printing"});
    // By keyword, then by title, without regard to case; the window is titled after the book.
    EXPECT_EQ(viewer.ShowBookTopic({guide}, "K-SAVING"), 0);
    EXPECT_EQ(Title(BookWindow(viewer)), "Saving");
    EXPECT_EQ(WindowText(BookWindow(viewer)), "Guide");
    EXPECT_TRUE(winsys::IsWindowVisible(BookWindow(viewer).frame()));
    EXPECT_EQ(viewer.ShowBookTopic({guide}, "editing"), 0);
    EXPECT_EQ(Title(BookWindow(viewer)), "Editing");
    // A topic the book lacks: its contents, and -3022.
    EXPECT_EQ(viewer.ShowBookTopic({guide}, "nowhere"), kErrStringNotFound);
    EXPECT_EQ(Title(BookWindow(viewer)), "Guide");
    // The shelf: the first book that has the topic.
    EXPECT_EQ(viewer.ShowBookTopic({guide, other}, "printing"), 0);
    EXPECT_EQ(Title(BookWindow(viewer)), "Printing");
    EXPECT_EQ(WindowText(BookWindow(viewer)), "Other");
    EXPECT_EQ(viewer.ShowBookTopic({guide, other}, "nowhere"), kErrStringNotFound);
    EXPECT_EQ(Title(BookWindow(viewer)), "Printing");  // nothing else shown
    // A book that is no help file.
    const std::string bad = HelpTestPath("bad.inf");
    ASSERT_TRUE(HelpFileWriter::WriteBytes(bad, {1, 2, 3}));
    EXPECT_EQ(viewer.ShowBookTopic({bad}, ""), kErrFileNotFound);
    // An empty topic: the contents.
    EXPECT_EQ(viewer.ShowBookTopic({other}, ""), 0);
    EXPECT_EQ(Title(BookWindow(viewer)), "Other");
}

TEST_F(HelpInstance, TheInstanceShowsItsLibrarysContentsIndexAndPanels) {
    const std::string library =
        Book("lib.hlp", {"Welcome", "Using Help", "Keys", "Index"});
    EXPECT_FALSE(viewer.ShowHelpContents());  // no instance yet
    ASSERT_TRUE(viewer.CreateHelpInstance(library, "Norvex"));
    HelpWindow& w = InstanceWindow(viewer);
    ASSERT_TRUE(w.IsOpen());
    EXPECT_FALSE(winsys::IsWindowVisible(w.frame()));  // made, not yet shown
    EXPECT_EQ(WindowText(w), "Norvex");

    ASSERT_TRUE(viewer.ShowHelpContents());
    EXPECT_TRUE(winsys::IsWindowVisible(w.frame()));
    EXPECT_EQ(Title(w), "Welcome");  // keyword entry 0, the contents entry of the file
    Drain();
    winsys::WritePng(::testing::TempDir() + "help_instance_contents.png",
                     winsys::CaptureWindow(w.frame()));
    // On the 640-pixel screen of the tests the window covers the cover page.
    winsys::Rect r;
    winsys::QueryWindowRect(w.frame(), &r);
    const HelpWindowPlace cover = HelpCoverPage(winsys::QuerySysValue(winsys::SV_CXSCREEN),
                                                winsys::QuerySysValue(winsys::SV_CYSCREEN));
    EXPECT_EQ(r.Width(), cover.width);
    EXPECT_EQ(r.Height(), cover.height);
    EXPECT_TRUE(viewer.ShowHelpIndex());
    EXPECT_EQ(Title(w), "Index");
    EXPECT_TRUE(viewer.ShowHelpForHelp());
    EXPECT_EQ(Title(w), "Using Help");
    EXPECT_TRUE(viewer.ShowHelpPanel(3));
    EXPECT_EQ(Title(w), "Keys");
    EXPECT_FALSE(viewer.ShowHelpPanel(9));
    EXPECT_TRUE(viewer.ShowHelpPanelNamed("k-welcome"));
    EXPECT_EQ(Title(w), "Welcome");
    EXPECT_FALSE(viewer.ShowHelpPanelNamed("nothing"));

    // Closed by the user, the instance comes back on the next request.
    winsys::SendMsg(winsys::WindowFromId(w.frame(), winsys::FID_CLIENT), winsys::WM_CLOSE, 0, 0);
    EXPECT_FALSE(w.IsOpen());
    EXPECT_TRUE(viewer.ShowHelpContents());
    EXPECT_TRUE(w.IsOpen());
    // A library without an index or help on help refuses those requests.
    const std::string plain = Book("plain.hlp", {"Only"});
    ASSERT_TRUE(viewer.CreateHelpInstance(plain, "Norvex"));
    EXPECT_FALSE(viewer.ShowHelpIndex());
    EXPECT_FALSE(viewer.ShowHelpForHelp());
    // One that cannot be read makes no instance; a later call may try again.
    EXPECT_FALSE(viewer.CreateHelpInstance(HelpTestPath("missing.hlp"), "Norvex"));
    EXPECT_FALSE(viewer.ShowHelpContents());
    EXPECT_TRUE(viewer.CreateHelpInstance(library, "Norvex"));
}

TEST(HelpCoverPage, ThePlaceFollowsTheScreenWidth) {
    const struct {
        int32_t width, height, x, y;
    } cases[] = {
        {640, 480, 24, 18},     // p = 2
        {800, 600, 80, 60},     // p = 5
        {1280, 1024, 384, 306}, // p = 15
    };
    for (const auto& c : cases) {
        const HelpWindowPlace place = HelpCoverPage(c.width, c.height);
        EXPECT_EQ(place.x, c.x) << c.width;
        EXPECT_EQ(place.y, c.y) << c.width;
        EXPECT_EQ(place.width, c.width - c.x);
        EXPECT_EQ(place.height, c.height - c.y);
    }
}

// A book's window opens over the right part of the editor's main window, wholly on the screen
// and never smaller than it can be read in.
TEST(HelpPlaceOver, TheBookWindowLiesOverTheMainWindowAndOnTheScreen) {
    const struct {
        const char* what;
        bool has_owner;
        HelpWindowPlace owner;
        HelpWindowPlace want;
    } cases[] = {
        // The editor's first window on a 1280 by 1024 screen: inside it, at its right edge.
        {"first window", true, {28, 28, 960, 768}, {316, 105, 672, 614}},
        {"no main window: the screen", false, {}, {384, 102, 896, 819}},
        {"maximised", true, {0, 0, 1280, 1024}, {384, 102, 896, 819}},
        // A small main window: the least size, moved onto the screen at the left edge.
        {"small, at the left", true, {0, 400, 300, 200}, {0, 320, 480, 360}},
        // Partly off the screen's right and bottom edges: pulled back onto it.
        {"off the right and bottom", true, {900, 800, 800, 600}, {720, 544, 560, 480}},
        // Larger than the screen: cut to it.
        {"larger than the screen", true, {-50, -50, 2000, 1600}, {0, 0, 1280, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HelpWindowPlace at = HelpPlaceOver(c.has_owner ? &c.owner : nullptr, 1280, 1024);
        EXPECT_EQ(at.x, c.want.x);
        EXPECT_EQ(at.y, c.want.y);
        EXPECT_EQ(at.width, c.want.width);
        EXPECT_EQ(at.height, c.want.height);
        EXPECT_GE(at.x, 0);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.x + at.width, 1280);
        EXPECT_LE(at.y + at.height, 1024);
    }
}

}  // namespace

}  // namespace desktop
