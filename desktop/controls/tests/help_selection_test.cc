// Selecting text and working with links in a help viewer: the hit test, a click that follows
// or highlights a link, a drag that selects, the keyboard link commands, and a picture of a
// topic with a highlighted link and a selection for a person to look at.
#include "desktop/controls/helpview/help_selection.h"

#include "desktop/controls/helpview/help_links.h"
#include "desktop/controls/helpview/help_paint.h"
#include "desktop/controls/tests/help_viewer_fixture.h"

namespace desktop {

namespace {

class HelpSelection : public HelpViewer {
  protected:
    void SetUp() override {
        HelpViewer::SetUp();
        if (HasFatalFailure()) return;
        Open(HelpSample());
        ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
        Drain();
    }
    // The window point (top-down) in the middle of the run that starts with `text`.
    winsys::Point PointOf(const std::string& text) {
        int32_t top = 0;
        for (const HelpLine& line : state->lines) {
            for (const HelpRun& run : line.runs) {
                if (std::string(state->text.data() + run.position, size_t(run.length))
                        .rfind(text, 0) == 0)
                    return {run.x + run.width / 2, top + line.height / 2};
            }
            top += line.height;
        }
        ADD_FAILURE() << text;
        return {};
    }
    int32_t Find(const std::string& text) {
        return int32_t(std::string(state->text.data(), size_t(state->text_length)).find(text));
    }
    // Posts a mouse message to the viewer at a top-down point.
    void PostMouse(uint32_t msg, winsys::Point p) {
        winsys::PostMsg(client, msg,
                        winsys::MakeParam(uint16_t(p.x), uint16_t(ClientHeight() - 1 - p.y)), 0);
    }
    std::vector<std::string> Highlighted() {
        std::vector<std::string> out;
        for (const HelpLine& line : state->lines)
            for (const HelpRun& run : line.runs)
                if (run.highlighted)
                    out.emplace_back(state->text.data() + run.position, size_t(run.length));
        return out;
    }
};

TEST_F(HelpSelection, HitTestMapsPointsToTextPositions) {
    const winsys::Point see = PointOf("See");
    const int32_t at = HitTestHelpText(*state, 0, see.y).value();
    EXPECT_EQ(at, Find("See"));  // left of the first run: its first position
    // Far right of a line: the end of its last run.
    const int32_t end = HitTestHelpText(*state, 5000, see.y).value();
    EXPECT_EQ(end, Find("The end") - 0);
    // A point inside a word lands between its characters.
    const int32_t inside = HitTestHelpText(*state, see.x, see.y).value();
    EXPECT_GT(inside, Find("See"));
    EXPECT_LT(inside, Find("See") + 4);
    // Negative coordinates count as 0.
    EXPECT_EQ(HitTestHelpText(*state, -50, -50).value(), Find("Contents"));
}

TEST_F(HelpSelection, AClickFollowsTheLinkUnderIt) {
    PostMouse(winsys::WM_BUTTON1UP, PointOf("editing"));
    const winsys::Point p = PointOf("editing");
    HelpMousePress(*state, p.x, p.y, ' ');
    EXPECT_EQ(state->current_topic, 1);
    EXPECT_EQ(state->sel_start, state->sel_end);
}

TEST_F(HelpSelection, AClickWithCHighlightsInstead) {
    const winsys::Point p = PointOf("searching");
    PostMouse(winsys::WM_BUTTON1UP, p);
    HelpMousePress(*state, p.x, p.y, 'C');
    EXPECT_EQ(state->current_topic, 0);
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"searching"});
    // gotoht follows the highlighted link.
    FollowHighlightedLink(*state);
    EXPECT_EQ(state->current_topic, 2);
    EXPECT_TRUE(Highlighted().empty());
}

TEST_F(HelpSelection, ADragSelectsAndAShiftPressExtends) {
    const winsys::Point from = PointOf("See");
    const winsys::Point to = PointOf("The");
    PostMouse(winsys::WM_MOUSEMOVE, {to.x, to.y});
    PostMouse(winsys::WM_BUTTON1UP, to);
    HelpMousePress(*state, 0, from.y, ' ');
    EXPECT_EQ(state->current_topic, 0);  // not a click: no link followed
    EXPECT_EQ(state->sel_start, Find("See"));
    EXPECT_GT(state->sel_end, Find("The end"));
    EXPECT_LT(state->sel_end, Find("The end") + 8);

    // Extending keeps the anchor.
    PostMouse(winsys::WM_BUTTON1UP, PointOf("Contents"));
    HelpMousePress(*state, 0, PointOf("Contents").y, 'E');
    EXPECT_EQ(state->sel_start, Find("See"));
    EXPECT_EQ(state->sel_end, Find("Contents"));
    ClearHelpSelection(*state);
    EXPECT_EQ(state->sel_start, state->sel_end);
}

TEST_F(HelpSelection, NextAndPreviousLinkMoveTheHighlight) {
    NextHelpLink(*state, true);  // none highlighted: the second-last visible link
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"editing text"});
    NextHelpLink(*state, false);
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"searching"});
    NextHelpLink(*state, false);  // wraps to the first
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"editing text"});
    NextHelpLink(*state, true);  // nothing before the first: the last
    EXPECT_EQ(Highlighted(), std::vector<std::string>{"searching"});
    FollowHighlightedLink(*state);
    EXPECT_EQ(state->current_topic, 2);
    EXPECT_EQ(HelpVerticalPosition(*state), 0);  // the text offset of the link is on line 1
}

TEST_F(HelpSelection, ALinkGoesOnAcrossALineEnd) {
    HelpFileWriter w = HelpSample();
    w.topics = {{"Wrap", "Words before a link \x01" "c2 that runs over several words and so "
                         "across the end of the line\x01l1 \x01" "c0 and after."},
                {"Other", "x"},
                {"Third", "target text"}};
    Open(w, "wrap.hlp");
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    ASSERT_GE(state->lines.size(), 2u);
    NextHelpLink(*state, false);
    EXPECT_GE(Highlighted().size(), 2u);  // both parts of the link
    // A click on the link's first part follows the target carried by its last part.
    const winsys::Point p = PointOf("that");
    ClickHelpLink(*state, p.x, p.y, ' ');
    EXPECT_EQ(state->current_topic, 2);
}

TEST_F(HelpSelection, PictureOfATopicWithALinkAndASelection) {
    NextHelpLink(*state, false);
    SetHelpSelection(*state, Find("for more"), Find("end") + 3);
    winsys::InvalidateRect(client, nullptr, false);
    Drain();
    const std::string png = testing::TempDir() + "help_viewer_topic.png";
    ASSERT_TRUE(winsys::DumpWindowPng(frame, png));
    std::cout << "picture: " << png << "\n";
    // Blue link text somewhere on the line of "searching", inverted text on "The end".
    const winsys::Point link = PointOf("searching");
    bool blue = false;
    for (int32_t x = link.x - 30; x < link.x + 30 && !blue; ++x)
        for (int32_t y = link.y - 6; y < link.y + 6 && !blue; ++y)
            blue = PixelAt(client, x, y) == 0xFF0000;
    EXPECT_TRUE(blue);
    const winsys::Point end = PointOf("The");
    EXPECT_EQ(PixelAt(client, end.x, 1 + end.y - state->lines.back().height / 2), 0x000000u);
}

}  // namespace

}  // namespace desktop
