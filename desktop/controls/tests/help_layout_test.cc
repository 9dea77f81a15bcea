// Laying out and scrolling help topics in a viewer window: wrapping, paragraphs and indents,
// tabs, long words and pictures, the offset a topic is shown at, the scroll limits and the
// scroll bars.
#include "desktop/controls/helpview/help_layout.h"

#include "desktop/controls/helpview/help_device.h"
#include "desktop/controls/helpview/help_fonts.h"
#include "desktop/controls/tests/help_viewer_fixture.h"
#include "desktop/frontend/windows/scroll_bars.h"

namespace desktop {

namespace {

TEST_F(HelpViewer, ShowsATopicAsLinesOfRuns) {
    Open(HelpSample());
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    EXPECT_EQ(state->current_topic, 0);
    EXPECT_EQ(Lines(), "Contents|\n / See |editing text@0| or |searching@1| for more.|\n"
                       " / The end.|\n");
    // Every line starts at the margin; the bold title's runs share its baseline.
    for (const HelpLine& line : state->lines) EXPECT_EQ(line.runs.front().x, HelpMargin());
    EXPECT_EQ(state->v_max, 0);
}

TEST_F(HelpViewer, WrapsAtTheWindowWidthAndIndentsParagraphs) {
    HelpFileWriter w = HelpSample();
    std::string words;
    for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
    w.topics = {{"Long", "\x01p1" + words + "\n\x01p0next"}};
    Open(w);
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    ASSERT_GT(state->lines.size(), 3u);
    const int32_t first = HelpMargin() + TwipsToPixelsX(720 - 360);
    const int32_t rest = HelpMargin() + TwipsToPixelsX(720);
    EXPECT_EQ(state->lines[0].runs.front().x, first);
    for (size_t i = 1; i + 1 < state->lines.size(); ++i) {
        const HelpLine& line = state->lines[i];
        EXPECT_EQ(line.runs.front().x, rest) << i;
        // Wrapped lines start with a word, never with the spaces before it.
        EXPECT_NE(state->text[size_t(line.runs.front().position)], ' ') << i;
        const HelpRun& last = line.runs.back();
        EXPECT_LE(last.x + last.width, ClientWidth()) << i;
    }
    EXPECT_EQ(state->lines.back().runs.front().x, HelpMargin());
    EXPECT_EQ(state->h_max, 0);
}

TEST_F(HelpViewer, LongWordsAndPicturesStandAloneAndScrollSideways) {
    HelpFileWriter w = HelpSample();
    BitmapDescription wide;
    wide.width = 500;
    wide.height = 40;
    wide.bit_count = 24;
    wide.bits.assign(size_t(1500 + 0) * 40, 0x40);
    w.pictures.push_back(MakeBitmapFile(wide));
    w.pictures.push_back({'/', '*', ' ', 'X', 'P', 'M', ' ', '*', '/', '\n'});
    w.topics = {{"Wide", "a " + std::string(120, 'x') + " b\n"},
                {"Picture", "before \x01" "b0 after \x01" "b1 end"}};
    Open(w);
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    EXPECT_EQ(Lines(), "a  / " + std::string(120, 'x') + "  / b|\n");
    EXPECT_GT(state->h_max, 0);
    ScrollHelpHorizontally(*state, 1 << 20);
    EXPECT_EQ(state->h_pos, state->h_max);
    ScrollHelpHorizontally(*state, -5);
    EXPECT_EQ(state->h_pos, 0);

    ASSERT_EQ(ShowHelpTopic(*state, 1, 0), 0);
    // The wide picture wraps to a line of its own; the XPM picture is there with no size.
    EXPECT_EQ(Lines(), "before  / #0 / after |#1|end");
    const HelpLine& picture_line = state->lines[1];
    EXPECT_EQ(picture_line.runs[0].width, 500);
    EXPECT_GE(picture_line.ascent, 40);
    EXPECT_EQ(state->lines[2].runs[1].width, 0);
    int32_t pw = 0, ph = 0;
    GetHelpPictureSize(*state, 1, &pw, &ph);
    EXPECT_EQ(pw, 0);
    EXPECT_EQ(ph, 0);
}

TEST_F(HelpViewer, TabsGoToStopsThenToMultiplesOfHalfAnInch) {
    HelpFileWriter w = HelpSample();
    w.topics = {{"Tabs", "\x01p1 a\tb\tc\td\n"}};
    Open(w);
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    const HelpLine& line = state->lines[0];
    ASSERT_EQ(Lines(), "a|\t|b|\t|c|\t|d|\n");
    const int32_t m = HelpMargin();
    // "a" stands at the first-line indent, left of the left indent: its tab is the hanging
    // indent's; then the stops at 1440 and 2880; past the last stop the next multiple of 720.
    EXPECT_EQ(line.runs[2].x, m + TwipsToPixelsX(720));
    EXPECT_EQ(line.runs[4].x, m + TwipsToPixelsX(1440));
    EXPECT_EQ(line.runs[6].x, m + TwipsToPixelsX(2880));
    (void)line;
}

TEST_F(HelpViewer, TrailingNewlinesMakeNoLinesAndOffsetsPickTheTopLine) {
    HelpFileWriter w = HelpSample();
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\n";
    w.topics = {{"Many", text + "\n\n\n"}};
    Open(w);
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    ASSERT_EQ(state->lines.size(), 40u);
    const int32_t line_height = state->lines[0].height;
    const int32_t total = HelpLayoutHeight(*state);
    EXPECT_EQ(state->v_max, total - ClientHeight() / 2);

    // Shown at the text of line 5: that line is at the top.
    const int32_t offset = int32_t(text.find("line 5\n"));
    ASSERT_EQ(ShowHelpTopic(*state, 0, offset), 0);
    EXPECT_EQ(state->top_line, 5);
    EXPECT_EQ(HelpVerticalPosition(*state), 5 * line_height);
    int32_t first = 0, last = 0;
    GetScrollBarRange(frame, &first, &last, 'V');
    EXPECT_EQ(last, state->v_max);
    EXPECT_EQ(GetScrollBarPos(frame, 'V'), 5 * line_height);

    // Beyond the end of the text: the top.
    ASSERT_EQ(ShowHelpTopic(*state, 0, 100000), 0);
    EXPECT_EQ(HelpVerticalPosition(*state), 0);

    ScrollHelpTo(*state, 1 << 24);
    EXPECT_EQ(HelpVerticalPosition(*state), state->v_max);
    ScrollHelpTo(*state, -100);
    EXPECT_EQ(HelpVerticalPosition(*state), 0);
    StepHelpView(*state, HelpStep::kLineDown);
    EXPECT_EQ(HelpVerticalPosition(*state), TwipsToPixelsY(400));
    StepHelpView(*state, HelpStep::kPageDown);
    EXPECT_EQ(HelpVerticalPosition(*state),
              TwipsToPixelsY(400) + ClientHeight() - TwipsToPixelsY(400));
}

TEST_F(HelpViewer, ResizingKeepsTheFirstVisibleText) {
    HelpFileWriter w = HelpSample();
    std::string text;
    for (int i = 0; i < 30; ++i) text += "paragraph " + std::to_string(i) + " has a few words\n";
    w.topics = {{"Many", text}};
    Open(w);
    ASSERT_EQ(ShowHelpTopic(*state, 0, int32_t(text.find("paragraph 10"))), 0);
    ASSERT_EQ(state->top_line, 10);
    winsys::SetWindowPos(frame, 0, 0, 0, 160, 300, winsys::SWP_SIZE);
    Drain();
    const int32_t top = HelpTopTextPosition(*state);
    EXPECT_EQ(top, int32_t(text.find("paragraph 10")));
}

TEST_F(HelpViewer, UnreadableTopicKeepsTheTopicOnShow) {
    Open(HelpSample());
    ASSERT_EQ(ShowHelpTopic(*state, 1, 0), 0);
    const std::string before = Lines();
    EXPECT_EQ(ShowHelpTopic(*state, 7, 0), 1);
    EXPECT_EQ(state->current_topic, 1);
    EXPECT_EQ(Lines(), before);
}

}  // namespace

namespace {

TEST_F(HelpViewer, PictureOfATopicWithAPictureOnItsBaseline) {
    HelpFileWriter w = HelpSample();
    BitmapDescription red;
    red.width = 24;
    red.height = 24;
    red.bit_count = 24;
    for (int i = 0; i < 24 * 24; ++i) {
        red.bits.push_back(0x20);  // blue
        red.bits.push_back(0x20);  // green
        red.bits.push_back(0xE0);  // red
    }
    w.pictures.push_back(MakeBitmapFile(red));
    w.topics = {{"Picture", "\x01" "c1 A picture\x01" "c0 \nText \x01" "b0  beside a picture.\n"}};
    Open(w, "picture_view.hlp");
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    Drain();
    const std::string png = testing::TempDir() + "help_viewer_picture.png";
    ASSERT_TRUE(winsys::DumpWindowPng(frame, png));
    std::cout << "picture: " << png << "\n";
    const HelpLine& line = state->lines[1];
    const HelpRun& picture = line.runs[1];
    ASSERT_EQ(picture.picture, 0);
    const int32_t top = state->lines[0].height;
    // The picture's bottom row stands on the baseline.
    EXPECT_EQ(PixelAt(client, picture.x + 5, top + line.ascent - 1), 0x2020E0u);
    EXPECT_EQ(PixelAt(client, picture.x + 5, top + line.ascent - 24), 0x2020E0u);
}

}  // namespace

}  // namespace desktop
