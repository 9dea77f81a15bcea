/*
 * Runs paragraph reflow on a loaded buffer and reads back the lines it adds. ReflowParagraphs
 * leaves the source lines in place and puts the new ones after them, so with n source lines the
 * result starts at line n + 1. A test sets margins and flags on the buffer, loads text, passes two
 * end positions and looks at the added lines. ReflowCursorResult then tells where the character
 * under the cursor went.
 */
#include "engine/editing/cursor/reflow_paragraphs.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/cursor/text_columns.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

using Lines = std::vector<std::string>;

class ReflowParagraphsTest : public TextViewTest {
  protected:
    void TearDown() override {
        // The end positions are linked into the buffer's ring, so they are taken out before the
        // base class tears down.
        for (PositionRecord* p : ends_) {
            UnlinkViewFromBuffer(p);
            FreePositionRecord(p);
        }
        TextViewTest::TearDown();
    }
    void LoadLines(const Lines& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        Load(text);
    }
    void Margins(int32_t left, int32_t right, int32_t paragraph, uint8_t flags) {
        buffer_->left_margin = left;
        buffer_->right_margin = right;
        buffer_->paragraph_margin = paragraph;
        buffer_->word_wrap_flags = flags;
    }
    // A position on line n at a 0-based column, kept in the buffer's ring like a selection end.
    PositionRecord* End(int32_t n, int32_t column = 0) {
        PositionRecord* p = AllocPositionRecord();
        p->buffer = buffer_;
        SetLine(p, Line(n));
        p->column = column;
        LinkPosition(p);
        ends_.push_back(p);
        return p;
    }
    int ReflowLines(int32_t first, int32_t last) {
        return ReflowParagraphs(End(first), End(last), kReflowLines);
    }
    Lines AllLines() {
        Lines out;
        LinePosition p = Line(1);
        for (;;) {
            const uint8_t* text = nullptr;
            const int64_t n = GetLineText(TextCache(), &text, false, p, store_);
            out.emplace_back(reinterpret_cast<const char*>(text), size_t(n));
            // NextLine answers a negative value after the last line, which ends the loop.
            if (NextLine(TextCache(), &p, store_) < 0) break;
        }
        return out;
    }
    Lines From(int32_t first) {
        Lines all = AllLines();
        // The line number counts from 1 and may be at most one past the last line, which gives an
        // empty result.
        return Lines(all.begin() + (first - 1), all.end());
    }
    static std::string Trimmed(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    std::vector<PositionRecord*> ends_;
};

TEST_F(ReflowParagraphsTest, MarginsShapeTheParagraph) {
    Margins(1, 20, 5, 0);
    LoadLines({"one two three four", "five six seven", "eight nine ten eleven twelve"});
    ASSERT_EQ(ReflowLines(1, 3), 0);
    const Lines out = From(4);
    ASSERT_GE(out.size(), 3u);
    // Paragraph margin 5 puts the first word in column 5, after four blanks; the later lines start
    // at left margin 1.
    EXPECT_EQ(out[0].substr(0, 5), "    o");
    std::string words;
    for (size_t i = 0; i < out.size(); ++i) {
        if (i > 0) {
            EXPECT_NE(out[i][0], ' ') << out[i];
        }
        EXPECT_LE(Trimmed(out[i]).size(), 20u) << out[i];
        words += Trimmed(out[i]) + " ";
    }
    EXPECT_EQ(words, "    one two three four five six seven eight nine ten eleven twelve ");
    // The source lines stay.
    EXPECT_EQ(From(1)[0], "one two three four");
}

TEST_F(ReflowParagraphsTest, SpacingIsKeptOrNormalised) {
    struct Case {
        uint8_t flags;
        const char* expected;
    } cases[] = {
        {0, "a   end.  b"},          // kept as in the source
        {0x1, "a end.  b"},          // normalised: two after a sentence end
        {0x1 | 0x8, "a end. b"},     // one with 0x8
    };
    for (const Case& c : cases) {
        Margins(1, 60, 1, c.flags);
        LoadLines({"a   end.  b"});
        ASSERT_EQ(ReflowLines(1, 1), 0);
        EXPECT_EQ(Trimmed(From(2)[0]), c.expected) << int(c.flags);
    }
}

// A blank line is passed over, and a line ending in a word gets one blank before the next
// line's first word.
TEST_F(ReflowParagraphsTest, BlankLinesDoNotSplitTheParagraph) {
    Margins(1, 60, 1, 0);
    LoadLines({"alpha", "", "beta  ", "gamma"});
    ASSERT_EQ(ReflowLines(1, 4), 0);
    // "alpha" gains one blank, the two blanks after "beta" are kept because the flags are 0, and
    // "gamma" ends with a blank that nothing follows.
    EXPECT_EQ(From(5), (Lines{"alpha beta  gamma "}));
}

TEST_F(ReflowParagraphsTest, JustifySpreadsTheGapsFromTheRight) {
    // "aaaa bbbb cccccc" is 16 columns: 4 short of 20; with one column less, 5 short.
    Margins(1, 20, 1, 0x4);
    // The last word does not fit (16 + 1 + 4 = 21 columns), so it wraps and the line before it is
    // justified. The 4 missing blanks go two to each gap.
    LoadLines({"aaaa bbbb cccccc next"});
    ASSERT_EQ(ReflowLines(1, 1), 0);
    EXPECT_EQ(Trimmed(From(2)[0]), "aaaa   bbbb   cccccc");
    // Of the 5 missing blanks the odd one goes to the right gap, so the gaps are 3 and 4: 4 + 3 +
    // 4 + 4 + 5 = 20.
    LoadLines({"aaaa bbbb ccccc nexts"});
    ASSERT_EQ(ReflowLines(1, 1), 0);
    EXPECT_EQ(Trimmed(From(2)[0]), "aaaa   bbbb    ccccc");
}

TEST_F(ReflowParagraphsTest, AWordWiderThanTheLineStandsAlone) {
    Margins(1, 10, 3, 0);
    // Both long words have 15 characters against a line of 10. They are not split but run past the
    // margin, and even the indented first line is closed before the first of them.
    LoadLines({"abcdefghijklmno xy", "pqrstuvwxyzabcd"});
    ASSERT_EQ(ReflowLines(1, 2), 0);
    const Lines out = From(3);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "  ");  // only the new-paragraph indentation
    EXPECT_EQ(Trimmed(out[1]), "abcdefghijklmno");
    EXPECT_EQ(Trimmed(out[2]), "xy");
    EXPECT_EQ(Trimmed(out[3]), "pqrstuvwxyzabcd");
}

TEST_F(ReflowParagraphsTest, TheCursorsCharacterIsFound) {
    Margins(1, 12, 1, 0);
    LoadLines({"one two three four five"});
    // The cursor on the third character of "four" (0-based column 16).
    GoLine(1, 0, 16);
    ASSERT_EQ(ReflowLines(1, 1), 0);
    const Lines out = From(2);
    ASSERT_EQ(out.size(), 3u);
    ASSERT_EQ(Trimmed(out[1]), "three four");
    // The line counts from 0 within the result and the column from 1: the "u" of "four" is the
    // ninth character of "three four".
    EXPECT_EQ(ReflowCursorResult().line, 1);
    EXPECT_EQ(ReflowCursorResult().column, 9);

    LoadLines({"x", "one"});
    GoLine(1, 0, 0);
    ASSERT_EQ(ReflowLines(2, 2), 0);
    EXPECT_EQ(ReflowCursorResult().line, -1);
}

TEST_F(ReflowParagraphsTest, BlockRangesKeepToTheirColumns) {
    Margins(1, 60, 1, 0);
    LoadLines({"12 aa  bb 34", "56 cc dd  78"});
    // Columns 4 .. 9 (0-based 3 .. 8): "aa  bb" and "cc dd ".
    ASSERT_EQ(ReflowParagraphs(End(1, 3), End(2, 8), kReflowBlock), 0);
    // The two blanks between "aa" and "bb" become one although the flags are 0; kReflowLines keeps
    // such blanks.
    EXPECT_EQ(Trimmed(From(3)[0]), "aa bb cc dd");
}

TEST_F(ReflowParagraphsTest, IndentUsesTabsWhereTheyFit) {
    SetTextColumnBuffer(buffer_);
    EXPECT_EQ(MakeIndent(10, buffer_), std::string(10, ' '));
    buffer_->indent_with_tabs = 1;
    // One tab reaches 8 columns and two blanks make up the 10; an indent of 7 is short of the
    // first stop and stays all blanks.
    EXPECT_EQ(MakeIndent(10, buffer_), "\t  ");  // stops every 8 columns
    EXPECT_EQ(MakeIndent(7, buffer_), std::string(7, ' '));
    EXPECT_EQ(MakeIndent(16, buffer_), "\t\t");
    EXPECT_EQ(MakeIndent(0, buffer_), "");
    // The column buffer is global state and must not go on naming this test's buffer.
    SetTextColumnBuffer(nullptr);
}

}  // namespace

}  // namespace engine
