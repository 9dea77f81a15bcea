// Typing at the cursor: padding, insert and overwrite, word wrap at the right margin, rubout and
// delete char, and the outline flags kept by inserting, splitting and joining lines.
#include "engine/editing/keys/keyin.h"
#include "engine/editing/testing/keyin_testing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/storage/undo_step.h"

namespace engine {

namespace {

class Keyin : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        InsertState() = true;
        ResetRightMarginLookup();
    }
    void TearDown() override {
        ResetRightMarginLookup();  // the lookup is kept for the run: forget this test's macro
        TextViewTest::TearDown();
    }
    std::string TextOf(int32_t n) {
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(TextCache(), &text, false, Line(n), store_);
        EXPECT_GE(length, 0);
        return std::string(reinterpret_cast<const char*>(text), size_t(length));
    }
    uint32_t FlagsOf(int32_t n) {
        return uint32_t(QueryLineFlags(TextCache(), Line(n), store_)) & 0x7ff000;
    }
    void Type(const std::string& text) {
        for (char c : text) ASSERT_EQ(engine::Keyin(uint8_t(c)), 0);
    }
    // Wrapping while typing switched on (a new buffer has it off), at that right margin.
    void WrapAt(int32_t margin) {
        buffer_->word_wrap_flags = 3;
        buffer_->right_margin = margin;
    }
};

TEST_F(Keyin, TypingBeyondTheTextPadsTheLine) {
    Load("0123456789\n");
    GoLine(1, 0, 39);
    Type("x");
    EXPECT_EQ(TextOf(1), "0123456789" + std::string(29, ' ') + "x");
    EXPECT_EQ(view_->column, 40);

    // A buffer that indents with tabs pads with whole tabs, and blanks where a tab would
    // reach past the cursor (stops every 8 columns).
    Load("0123456789\n");
    buffer_->indent_with_tabs = 1;
    GoLine(1, 0, 39);
    Type("x");
    EXPECT_EQ(TextOf(1), "0123456789\t\t\t" + std::string(7, ' ') + "x");
    EXPECT_EQ(view_->column, 40);
}

TEST_F(Keyin, InsertAndOverwrite) {
    Load("abc\n");
    GoLine(1, 0, 1);
    Type("X");
    EXPECT_EQ(TextOf(1), "aXbc");
    InsertState() = false;
    Type("YZ");
    EXPECT_EQ(TextOf(1), "aXYZ");
    Type("!");  // at the end of the text overwrite appends
    EXPECT_EQ(TextOf(1), "aXYZ!");
    EXPECT_EQ(view_->column, 5);

    // Overwriting a UTF-8 line replaces whole characters, typed a byte at a time: é over 中,
    // 中 over é, x over an e with its combining acute, 😀 over x; no byte of the old ones stays.
    Load(
        "\xE4\xB8\xAD\xC3\xA9"
        "e\xCC\x81"
        "x!\n");
    GoLine(1, 0, 0);
    Type(
        "\xC3\xA9"
        "\xE4\xB8\xAD"
        "x"
        "\xF0\x9F\x98\x80");
    EXPECT_EQ(TextOf(1),
              "\xC3\xA9\xE4\xB8\xAD"
              "x\xF0\x9F\x98\x80!");
    EXPECT_EQ(view_->column, 10);
    // A line that is no UTF-8 is overwritten byte by byte, as it is shown.
    Load("\xE9t\xE9\n");
    GoLine(1, 0, 0);
    Type("ab");
    EXPECT_EQ(TextOf(1), "ab\xE9");
}

TEST_F(Keyin, NothingIsTypedOnTheTopOfFileLine) {
    Load("abc\n");
    GoLine(0);
    EXPECT_EQ(engine::Keyin('x'), 0);
    EXPECT_EQ(TextOf(1), "abc");
}

TEST_F(Keyin, TypingInsideATabSplitsIt) {
    Load("a\tb\n");  // the tab covers columns 2..8
    GoLine(1, 0, 3);
    Type("X");
    EXPECT_EQ(TextOf(1), "a  X     b");
}

// A new buffer never wraps while typing: a line grows past the right margin as it is typed.
TEST_F(Keyin, ANewBufferDoesNotWrapPastTheRightMargin) {
    Load("hello worl\n");
    buffer_->right_margin = 10;
    GoLine(1, 0, 10);
    Type("d and more");
    EXPECT_EQ(TextOf(1), "hello world and more");
    EXPECT_EQ(ViewLine(), 1);
}

// Word wrap with the right margin at 10.
TEST_F(Keyin, WrapCarriesTheLastWordToANewLine) {
    Load("hello worl\n");
    WrapAt(10);
    GoLine(1, 0, 10);
    Type("d");
    EXPECT_EQ(TextOf(1), "hello ");
    EXPECT_EQ(TextOf(2), "world");
    EXPECT_EQ(ViewLine(), 2);
    EXPECT_EQ(view_->column, 5);
}

TEST_F(Keyin, WrapJoinsTheNextLineWhenItFits) {
    Load("hello worl\nnext  \n");
    WrapAt(10);
    GoLine(1, 0, 10);
    Type("d");
    EXPECT_EQ(TextOf(1), "hello ");
    EXPECT_EQ(TextOf(2), "world next  ");
    EXPECT_EQ(view_->column, 5);

    // Overwrite state never joins.
    Load("hello worl\nnext\n");
    WrapAt(10);
    InsertState() = false;
    GoLine(1, 0, 10);
    Type("d");
    EXPECT_EQ(TextOf(2), "world");
    EXPECT_EQ(TextOf(3), "next");
}

TEST_F(Keyin, TrailingBlanksNeverWrapAndLongWordsAreCut) {
    Load("hello worl\n");
    WrapAt(10);
    GoLine(1, 0, 10);
    Type(" ");
    EXPECT_EQ(TextOf(1), "hello worl ");
    EXPECT_EQ(ViewLine(), 1);

    Load("abcdefghij\n");
    WrapAt(10);
    GoLine(1, 0, 10);
    Type("k");
    EXPECT_EQ(TextOf(1), "abcdefghij");
    EXPECT_EQ(TextOf(2), "k");
    EXPECT_EQ(ViewLine(), 2);
    EXPECT_EQ(view_->column, 1);
}

TEST_F(Keyin, RightMarginMacroWrapsInstead) {
    Load("hello worl\n");
    WrapAt(10);
    macros_.procedures[9] = {"_on_RightMargin", 0};
    GoLine(1, 0, 10);
    Type("d");
    EXPECT_EQ(TextOf(1), "hello world");
    ASSERT_FALSE(macros_.log.empty());
    EXPECT_EQ(macros_.log.back(), "call _on_RightMargin");
}

TEST_F(Keyin, RuboutAndDeleteChar) {
    struct Case {
        const char* line;
        int32_t column;
        bool rubout;
        const char* after;
        int32_t column_after;
    } cases[] = {
        {"abc", 0, true, "abc", 0},         // rubout at column 1 does nothing
        {"abc", 2, true, "ac", 1},          //
        {"a\tb", 8, true, "ab", 1},         // right after a tab: to its start, the tab goes
        {"abc", 6, true, "abc", 5},         // beyond the text only the cursor moves
        {"abc", 3, true, "ab", 2},          // right after the end
        {"abc", 1, false, "ac", 1},         //
        {"abc", 3, false, "abc", 3},        // delete char at the end does nothing (no join)
        {"a\tb", 3, false, "a      b", 3},  // inside a tab: it becomes blanks first
        // A UTF-8 line loses whole characters: 3 bytes of a CJK one, 4 of an emoji, 2 of an é.
        {"a\xE4\xB8\xAD"
         "b",
         4, true, "ab", 1},
        {"\xF0\x9F\x98\x80!", 4, true, "!", 0},
        {"a\xE4\xB8\xAD"
         "b",
         1, false, "ab", 1},
        {"caf\xC3\xA9", 3, false, "caf", 3},
        {"\xC3\xA9\t\xC3\xA9", 8, true, "\xC3\xA9\xC3\xA9", 2},  // a tab after a character
        // An e with a combining acute is one character: both go, from either side.
        {"e\xCC\x81z", 3, true, "z", 0},
        {"e\xCC\x81z", 0, false, "z", 0},
        {"xa\xCC\x88\xCC\x81"
         "b",
         1, false, "xb", 1},  // two marks go with their a
        // A line that is no UTF-8 (a Latin-1 byte) keeps losing single bytes.
        {"\xE4\xB8\xAD\xE9", 3, true, "\xE4\xB8\xE9", 2},
        {"\xE4\xB8\xAD\xE9", 0, false, "\xB8\xAD\xE9", 0},
    };
    for (const Case& c : cases) {
        Load(std::string(c.line) + "\nnext\n");
        GoLine(1, 0, c.column);
        ASSERT_EQ(c.rubout ? RuboutAtCursor() : DeleteCharAtCursor(), 0);
        EXPECT_EQ(TextOf(1), c.after) << c.line << " " << c.column;
        EXPECT_EQ(view_->column, c.column_after) << c.line << " " << c.column;
        EXPECT_EQ(TextOf(2), "next");
    }
}

TEST_F(Keyin, CursorMovesWithinTheLine) {
    Load("a\tbc\n");
    GoLine(1, 0, 4);  // inside the tab
    ASSERT_EQ(CursorLeft(), 0);
    EXPECT_EQ(view_->column, 1);
    ASSERT_EQ(CursorRight(), 0);
    EXPECT_EQ(view_->column, 8);  // past the tab
    ASSERT_EQ(CursorEndLine(), 0);
    EXPECT_EQ(view_->column, 10);
    ASSERT_EQ(CursorRight(), 0);
    EXPECT_EQ(view_->column, 11);  // beyond the text one column further
    ASSERT_EQ(CursorBeginLine(), 0);
    EXPECT_EQ(view_->column, 0);
    ASSERT_EQ(CursorLeft(), 0);
    EXPECT_EQ(view_->column, 0);
    ASSERT_EQ(CursorToTabStop(1), 0);
    EXPECT_EQ(view_->column, 8);
    SetCursorColumn(-5, window_);
    EXPECT_EQ(view_->column, 0);
    SetCursorColumn(2000000000, window_);
    EXPECT_EQ(view_->column, kMaxCursorColumn);
}

TEST_F(Keyin, CursorStepsOverWholeUtf8Characters) {
    // Columns stay byte columns: "a", 中 (3 bytes), e with a combining acute (1 + 2, drawn as
    // one é, so one character), 😀 (4), "z".
    Load("a\xE4\xB8\xAD" "e\xCC\x81" "\xF0\x9F\x98\x80z\n\xE4\xB8\xAD\xFF\n");
    GoLine(1, 0, 0);
    // The column the user is shown counts characters: one per step, from 1.
    EXPECT_EQ(CursorCharacterColumn(view_), 1);
    const int32_t rightwards[] = {1, 4, 7, 11, 12, 13};
    for (int32_t step = 0; step < 6; ++step) {
        ASSERT_EQ(CursorRight(), 0);
        EXPECT_EQ(view_->column, rightwards[step]);
        EXPECT_EQ(CursorCharacterColumn(view_), step + 2);
    }
    const int32_t leftwards[] = {12, 11, 7, 4, 1, 0};
    for (int32_t column : leftwards) {
        ASSERT_EQ(CursorLeft(), 0);
        EXPECT_EQ(view_->column, column);
    }
    // Typing a character's bytes one by one leaves the cursor after it.
    GoLine(1, 0, 1);
    Type("\xF0\x9F\x98\x80");
    EXPECT_EQ(view_->column, 5);
    EXPECT_EQ(TextOf(1).substr(0, 8), "a\xF0\x9F\x98\x80\xE4\xB8\xAD");
    // The second line is not UTF-8 (a stray 0xFF): every byte is a character of its own.
    GoLine(2, 0, 0);
    ASSERT_EQ(CursorRight(), 0);
    EXPECT_EQ(view_->column, 1);
    EXPECT_EQ(CursorCharacterColumn(view_), 2);
}

// Up and Down keep the column the user sees, not the byte column: on a UTF-8 line that lands
// on the first byte of the character in that column (a byte column could fall inside one, and
// typing there would split it), and past a short line the column is kept for the next one.
TEST_F(Keyin, UpAndDownKeepTheShownColumn) {
    // "café x", Greek "Αλφά" (two bytes each), "abcdef".
    Load("caf\xC3\xA9 x\n\xCE\x91\xCE\xBB\xCF\x86\xCE\xAC\nabcdef\n");
    struct Case {
        int32_t line, column;  // where the cursor starts (0-based byte column)
        bool down;
        int32_t want_column, want_shown;
    };
    const Case cases[] = {
        {3, 3, false, 6, 4},  // under d: onto ά, not into λ's second byte
        {3, 1, false, 2, 2},  // under b: onto λ
        {2, 6, false, 3, 4},  // on ά: onto é's first byte
        {2, 4, false, 2, 3},  // on φ: onto f, not into é's second byte
        {1, 6, true, 9, 6},   // on x: past the end of the shorter line, in the same column
        {2, 9, true, 5, 6},   // and from there on to f
        {1, 0, true, 0, 1},
    };
    for (const Case& c : cases) {
        GoLine(c.line, 1, c.column);
        ASSERT_EQ(c.down ? NXDOWN(1) : NXUP(1), 0);
        EXPECT_EQ(view_->column, c.want_column) << "from line " << c.line << " column " << c.column;
        EXPECT_EQ(CursorCharacterColumn(view_), c.want_shown);
    }
}

TEST_F(Keyin, InsertingUnderACollapsedHeadingMovesItsMarker) {
    Load("heading\nbody\n");
    SetFlags(1, kLineCollapsed | (2u << kOutlineLevelShift));
    GoLine(1, 3, 0);
    ASSERT_EQ(NXINSERTLINE("new", -1), 0);
    EXPECT_EQ(TextOf(2), "new");
    EXPECT_EQ(FlagsOf(1) & kLineCollapsed, 0u);
    EXPECT_EQ(FlagsOf(2) & (kLineCollapsed | kOutlineLevelBits),
              kLineCollapsed | (2u << kOutlineLevelShift));
    EXPECT_EQ(ViewLine(), 2);
    EXPECT_EQ(view_->cursor_row, 4);
    EXPECT_EQ(view_->column, 3);

    // Under an expanded heading the new line is its child.
    Load("heading\nbody\n");
    SetFlags(1, kLineExpanded | (63u << kOutlineLevelShift));
    GoLine(1);
    ASSERT_EQ(NXINSERTLINE("child", 5), 0);
    EXPECT_EQ(FlagsOf(2) & (kLineExpanded | kOutlineLevelBits), 63u << kOutlineLevelShift);
}

TEST_F(Keyin, SplitAndJoinKeepOutlineMarkers) {
    const uint32_t level2 = 2u << kOutlineLevelShift;
    Load("headline\nnext\n");
    SetFlags(1, kLineExpanded | level2);
    GoLine(1);
    ASSERT_EQ(NXSPLITLINE(0, 5), 0);  // inside the text: the marker goes with the second part
    EXPECT_EQ(TextOf(1), "head");
    EXPECT_EQ(TextOf(2), "line");
    EXPECT_EQ(FlagsOf(1) & kLineExpanded, 0u);
    EXPECT_EQ(FlagsOf(2) & (kLineExpanded | kOutlineLevelBits), kLineExpanded | level2);

    ASSERT_EQ(NXJOINLINE(0), 0);  // and joining brings it back
    EXPECT_EQ(TextOf(1), "headline");
    EXPECT_EQ(FlagsOf(1) & (kLineExpanded | kOutlineLevelBits), kLineExpanded | level2);

    ASSERT_EQ(NXSPLITLINE(0, 20), 0);  // after the end: a child line
    EXPECT_EQ(FlagsOf(1) & kLineExpanded, kLineExpanded);
    EXPECT_EQ(FlagsOf(2) & (kLineHidden | kOutlineLevelBits), 3u << kOutlineLevelShift);

    EXPECT_EQ(NXSPLITLINE(9999, 1), 0);  // no such window: nothing
    EXPECT_EQ(TextOf(1), "headline");
}

TEST_F(Keyin, LineExports) {
    Load("one\ntwo\n");
    GoLine(1);
    char buffer[3];
    EXPECT_EQ(NXGETLINE(buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "on");
    EXPECT_EQ(NXQLINELENGTH(0), 3);
    EXPECT_EQ(NXQLINELENGTH(1), 4);
    ASSERT_EQ(NXREPLACELINE("uno", -1), 0);
    EXPECT_EQ(TextOf(1), "uno");
    GoLine(2);
    EXPECT_EQ(NXDELETELINE(), kErrBottomOfFile);
    EXPECT_EQ(ViewLine(), 1);
    EXPECT_EQ(NXDOWN(1), kErrBottomOfFile);
    EXPECT_EQ(NXRUBOUT(424242, 0), kErrInvalidObjectHandle);
}

// Random typing, overwriting, rubouts, deletions and cursor moves on a line without tabs,
// against a string model; then undoing every step gives the original line back.
TEST_F(Keyin, RandomEditsMatchAStringModelAndUndoBack) {
    std::mt19937 random(24);
    for (int round = 0; round < 20; ++round) {
        Load("start\n");
        {
            BufferEdit edit(buffer_);
            BufferUndoReplay replay(buffer_, edit);
            WindowUndoView undo_view(window_);
            SetUndoSteps(replay, undo_view, 1000);
        }
        FinishCommandStep(window_);
        std::string model = "start";
        size_t column = 0;
        for (int step = 0; step < 60; ++step) {
            const int op = int(random() % 9);
            if (op <= 2) {
                const char ch = char('a' + random() % 26);
                InsertState() = op != 2;
                ASSERT_EQ(engine::Keyin(uint8_t(ch)), 0);
                if (column > model.size()) model.resize(column, ' ');
                if (op == 2 && column < model.size()) {
                    model[column] = ch;
                } else {
                    model.insert(column, 1, ch);
                }
                ++column;
            } else if (op == 3) {
                ASSERT_EQ(RuboutAtCursor(), 0);
                if (column > 0 && column <= model.size()) model.erase(column - 1, 1);
                if (column > 0) --column;
            } else if (op == 4) {
                ASSERT_EQ(DeleteCharAtCursor(), 0);
                if (column < model.size()) model.erase(column, 1);
            } else if (op == 5) {
                ASSERT_EQ(CursorLeft(), 0);
                if (column > 0) --column;
            } else if (op == 6) {
                ASSERT_EQ(CursorRight(), 0);
                ++column;
            } else if (op == 7) {
                ASSERT_EQ(CursorEndLine(), 0);
                column = model.size();
            } else {
                ASSERT_EQ(CursorBeginLine(), 0);
                column = 0;
            }
            ASSERT_EQ(TextOf(1), model) << "round " << round << " step " << step;
            ASSERT_EQ(size_t(view_->column), column) << "round " << round << " step " << step;
            FinishCommandStep(window_);
        }
        int undone = 0;
        while (UndoCommand('U') >= 0) ++undone;
        EXPECT_GT(undone, 0);
        EXPECT_EQ(TextOf(1), "start") << "round " << round;
    }
}

}  // namespace

}  // namespace engine
