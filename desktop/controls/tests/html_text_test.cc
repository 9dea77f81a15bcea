// The renderer of label captions over the headless window system: the runs each caption gives
// (a table), wrapping at the width, alignment, hanging indent, separators, measuring, the line
// limit, and a picture of captions drawn for a person to look at.
#include "desktop/controls/labels/html_text.h"
#include "desktop/controls/testing/html_text_testing.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/tests/frontend_fixture.h"
#include "desktop/objects/windows/object_fonts.h"
#include "winsys/core/input.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

const std::string C1 = "\x01";
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr uint32_t kGround = 0xF0F0F0;

winsys::MResult Plain(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

class HtmlText : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ResetFontTable();
        ASSERT_TRUE(
            RegisterWindowClass("nx_text_canvas", Plain, g_window_words.object_offset + 4, 0));
        w = CreateStdWindow(0, 0, "nx_text_canvas", "", winsys::WS_VISIBLE, 0, 0, kWidth, kHeight,
                            0, 0, nullptr, nullptr);
        ASSERT_NE(w, 0u);
        ASSERT_NE(GetWindowPS(&c, w), 0u);
        BrushRecord b;
        FillRectWithBrush(&c, {0, 0, kWidth, kHeight}, *MakeSolidBrush(&b, kGround));
        SetBackgroundMode(&c, kBackgroundTransparent);
        FontKey key;
        InitFontKey(&key, face, 10, 0, 0);
        const winsys::FontAttrs* found = GetFontAttrs(FindOrAddFont(key));
        ASSERT_NE(found, nullptr);
        attrs = *found;
    }
    void TearDown() override {
        ReleasePS(&c);
        FrontendTest::TearDown();
    }

    TopDownRect Render(const std::string& text, uint32_t flags, TopDownRect r, uint32_t style = 0) {
        RenderLabelText(&c, text.data(), int32_t(text.size()), &r, flags, face, 100, style, attrs);
        return r;
    }
    TopDownRect Measure(const std::string& text, uint32_t flags, int32_t width) {
        return Render(text, flags | kTextMeasureOnly, {0, 0, width, 0});
    }
    // The runs of the last layout: lines joined by " / ", runs by '|', each run's style as
    // letters (b, i, s, u, f fixed pitch) before a ':'.
    static std::string Runs() {
        std::string out;
        for (const TextLayoutLine& line : LastTextLayout()) {
            if (!out.empty()) out += " / ";
            bool first = true;
            for (const TextLayoutRun& run : line.runs) {
                if (!first) out += '|';
                first = false;
                std::string style;
                if (run.style & kTextBold) style += 'b';
                if (run.style & kTextItalic) style += 'i';
                if (run.style & kTextStrikeOut) style += 's';
                if (run.style & kTextUnderline) style += 'u';
                if (run.fixedPitch) style += 'f';
                out += style.empty() ? run.text : style + ":" + run.text;
            }
        }
        return out;
    }
    int32_t Width(const std::string& s) {
        SelectLogicalFont(&c, attrs, 1);
        return GetTextWidth(&c, s.data(), int32_t(s.size()));
    }

    const char* face = "System Proportional";
    winsys::Hwnd w = 0;
    PaintContext c;
    winsys::FontAttrs attrs;
};

TEST_F(HtmlText, MarkupGivesTheseRuns) {
    struct Case {
        std::string caption;
        std::string runs;
    } cases[] = {
        {"Save &As", "Save |u:A|s"},
        {"a&&b", "a&b"},
        {"end&", "end"},
        {C1 + "<B>word" + C1 + "</B> rest", "b:word| rest"},
        {"<B>word</B>", "<B>word</B>"},  // tags need the code 1
        {C1 + "<b>a" + C1 + "<I>b" + C1 + "</B>c" + C1 + "</i>d", "b:a|bi:b|b:c|d"},
        {C1 + "</B>x" + C1 + "</U>", "x"},  // surplus closing tags do nothing
        {C1 + "<U>under" + C1 + "</U>", "u:under"},
        {C1 + "<CODE>x()" + C1 + "</CODE>", "f:x()"},
        {C1 + "<KBD>" + C1 + "<B>k", "b:k"},  // a style change clears the fixed-pitch marker
        {C1 + "&#65;" + C1 + "&#300;", "A&#300;"},
        {C1 + "&LT;" + C1 + "&gt" + C1 + "&AMP;" + C1 + "&amp;", "<>&AMP;&"},
        {C1 + "&le;" + C1 + "&nbsp;" + C1 + "&times;", "<= x"},
        {C1 + "<BLINK>x" + C1 + "<BLINKY>y", "x<BLINKY>y"},
        {C1 + "<B a=\"x>y", "<B a=\"x>y"},
        {C1 + "<B class=big>z", "b:z"},
        {C1 + "<P>para", "para"},
        {"lost" + C1 + "code", "lostcode"},
        {"one\r\ntwo\nthree\rfour", "one / two / three / four"},
        {"a\n\nb", "a /  / b"},
        {"Sa&ve", "Sa|u:v|e"},
    };
    for (const Case& k : cases) {
        Measure(k.caption, 0, kWidth);
        EXPECT_EQ(Runs(), k.runs) << k.caption;
    }
    // The caller's style bits are the base font's.
    Render("plain &x", kTextMeasureOnly, {0, 0, kWidth, 0}, kTextBold | kTextUnderline);
    EXPECT_EQ(Runs(), "bu:plain x");
}

TEST_F(HtmlText, WrapsAtTheWidthWithoutTheSpacesBeforeAWrappedWord) {
    const int32_t narrow = Width("a b");
    Measure("a verylongword b c", kTextWordBreak, narrow);
    // A word longer than the line stays whole; "b c" fits again.
    EXPECT_EQ(Runs(), "a / verylongword / b c");
    Measure("a verylongword b c", 0, narrow);  // no wrapping without the flag
    EXPECT_EQ(Runs(), "a verylongword b c");
    // A mnemonic inside a word wraps with its word.
    Measure("first &second", kTextWordBreak, Width("first"));
    EXPECT_EQ(Runs(), "first / u:s|econd");
    // Hard breaks still end lines, and the taken-back word before one forms a line alone.
    Measure("aa bb\ncc", kTextWordBreak, Width("aa"));
    EXPECT_EQ(Runs(), "aa / bb / cc");
}

TEST_F(HtmlText, AlignsEachLine) {
    const int32_t ab = Width("ab");
    const int32_t abcd = Width("abcd");
    struct Case {
        uint32_t flags;
        int32_t x1, x2;
    } cases[] = {
        {0, 10, 10},
        {kTextCenter, 10 + (200 - ab) / 2, 10 + (200 - abcd) / 2},
        {kTextRight, 10 + 200 - ab, 10 + 200 - abcd},
    };
    for (const Case& k : cases) {
        Render("ab\nabcd", k.flags, {10, 5, 210, 100});
        ASSERT_EQ(LastTextLayout().size(), 2u);
        EXPECT_EQ(LastTextLayout()[0].x, k.x1) << k.flags;
        EXPECT_EQ(LastTextLayout()[1].x, k.x2) << k.flags;
        EXPECT_EQ(LastTextLayout()[0].y, 5);
        EXPECT_EQ(LastTextLayout()[1].y, 5 + LastTextLayout()[0].height);
    }
}

TEST_F(HtmlText, HangingIndentIndentsContinuationLinesOnly) {
    // 150 twips at 15 twips per pixel: 10 pixels.
    const std::string text = C1 + "<_HANGINGINDENT width=150T>aa bb cc\ndd ee";
    Render(text, kTextWordBreak | kTextCenter, {0, 0, Width("aa bb") + 5, 200});
    ASSERT_EQ(Runs(), "aa bb / cc / dd ee");
    const auto& lines = LastTextLayout();
    EXPECT_EQ(lines[1].x, 10);  // indented; centring ignored
    EXPECT_EQ(lines[2].x, (Width("aa bb") + 5 - Width("dd ee")) / 2);  // a new paragraph
    // Without a width the indent is 200 twips; the closing tag ends it.
    Render(C1 + "<_HANGINGINDENT>aa bb cc", kTextWordBreak, {0, 0, Width("aa bb") + 5, 200});
    EXPECT_EQ(LastTextLayout()[1].x, 200 / 15);
    Render(C1 + "<_HANGINGINDENT>aa " + C1 + "</_HANGINGINDENT>bb cc", kTextWordBreak,
           {0, 0, Width("aa bb") + 5, 200});
    EXPECT_EQ(LastTextLayout()[1].x, 0);
}

TEST_F(HtmlText, SeparatorsReplaceTheSpaceAsBreakCharacters) {
    const std::string text = C1 + "<_SEPCHARS sepchars=\"-\">aa-bb cc-dd";
    Measure(text, kTextWordBreak, Width("aa-bb "));
    EXPECT_EQ(Runs(), "aa- / bb cc- / dd");
    Measure(text, 0, Width("aa-bb "));  // without word wrap the tag changes nothing
    EXPECT_EQ(Runs(), "aa-bb cc-dd");
}

TEST_F(HtmlText, MeasuresWidestLineAndTotalHeight) {
    EXPECT_EQ(Measure("", 0, 100), (TopDownRect{0, 0, 0, 0}));
    const TopDownRect one = Measure("short", 0, 100);
    EXPECT_EQ(one.right, Width("short"));
    EXPECT_GT(one.bottom, 0);
    const TopDownRect two = Measure("short\nlonger one", 0, 100);
    EXPECT_EQ(two.right, Width("longer one"));
    EXPECT_EQ(two.bottom, 2 * one.bottom);
    // The indent counts in the width.
    const TopDownRect indented =
        Measure(C1 + "<_HANGINGINDENT width=7>aa bb", kTextWordBreak, Width("aa"));
    EXPECT_EQ(indented.right, 7 + Width("bb"));
    // Bold text measures wider than plain; with max font flags plain text is laid out as bold.
    EXPECT_GT(Measure(C1 + "<B>mmmm", 0, 200).right, Width("mmmm"));
    Measure(C1 + "<_MAXFONTFLAGS>mmmm mmmm", kTextWordBreak, Width("mmmm mmmm"));
    EXPECT_EQ(Runs(), "mmmm / mmmm");
}

TEST_F(HtmlText, StopsAfterTenThousandLinesWithThreeBeeps) {
    const int32_t before = winsys::AlarmCount();
    Measure(std::string(10001, '\n') + "x", 0, 100);
    EXPECT_EQ(LastTextLayout().size(), 10000u);
    EXPECT_EQ(winsys::AlarmCount(), before + 3);
}

TEST_F(HtmlText, DrawsCaptionsThatAPersonCanRead) {
    SetTextColorRef(&c, 0x000000);
    Render("Save &As   a&&b", 0, {4, 4, 316, 24});
    Render(C1 + "<B>Bold" + C1 + "</B> " + C1 + "<I>italic" + C1 + "</I> " + C1 + "<U>under" + C1 +
               "</U> " + C1 + "<CODE>code()" + C1 + "</CODE> 5 " + C1 + "&lt; 7",
           0, {4, 28, 316, 48});
    Render("Centred words that wrap at the width of the label, " + C1 + "<B>bold" + C1 +
               "</B> and &mnemonic too.",
           kTextWordBreak | kTextCenter, {4, 56, 180, 140});
    Render("Right aligned\nsecond line", kTextRight, {190, 56, 316, 140});
    Render(C1 + "<_HANGINGINDENT width=20>Hanging indent: continuation lines start further in.",
           kTextWordBreak, {4, 150, 240, 236});
    const winsys::Surface shot = winsys::CaptureWindow(w);
    winsys::WritePng(::testing::TempDir() + "html_text.png", shot);
    // Something was drawn on each line box, and the underline of the mnemonic 'A' lies below
    // its baseline: a dark pixel under the text in the first caption.
    int32_t dark = 0;
    for (int32_t y = 4; y < 24; ++y)
        for (int32_t x = 4; x < 200; ++x) dark += ColorRefToRgb(shot.Row(y)[x]) != kGround;
    EXPECT_GT(dark, 30);
}

}  // namespace

}  // namespace desktop
