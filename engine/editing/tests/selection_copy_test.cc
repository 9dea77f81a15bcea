#include "engine/editing/selections/selection_copy.h"

#include "common/error_codes.h"
#include "engine/editing/selections/selection_operations.h"
#include "engine/editing/selections/selection_walk.h"
#include "selection_fixture.h"

namespace engine {

namespace {

class SelectionCopy : public SelectionTest {
  protected:
    // The active selection's ends as line:column pairs.
    std::string Ends() {
        PositionRecord* b = Active();
        PositionRecord* e = SelectionEndRecord(b);
        return std::to_string(LineNumberOf(buffer_, LineOf(*b))) + ":" + std::to_string(b->column) +
               "-" + std::to_string(LineNumberOf(buffer_, LineOf(*e))) + ":" +
               std::to_string(e->column);
    }
};

TEST_F(SelectionCopy, CopiesMarkTheCopy) {
    struct Case {
        uint8_t type;
        int32_t l1, c1, l2, c2;
        int32_t cursor_line, cursor_column;
        const char* expected;
        const char* ends;
    };
    const Case cases[] = {
        // Line selections go after the cursor's line; the cursor may stand on the last one.
        {kSelectionLine, 1, 0, 2, 0, 4, 0, "aaaa\nbbbb\ncccc\ndddd\naaaa\nbbbb\n", "5:0-6:0"},
        {kSelectionLine, 3, 0, 4, 0, 1, 0, "aaaa\ncccc\ndddd\nbbbb\ncccc\ndddd\n", "2:0-3:0"},
        {kSelectionLine, 1, 0, 2, 0, 2, 0, "aaaa\nbbbb\naaaa\nbbbb\ncccc\ndddd\n", "3:0-4:0"},
        // Character selections go in at the cursor, split where they hold line ends.
        {kSelectionChar, 1, 1, 1, 3, 3, 2, "aaaa\nbbbb\nccaacc\ndddd\n", "3:2-3:4"},
        {kSelectionChar, 1, 2, 2, 1, 4, 1, "aaaa\nbbbb\ncccc\ndaa\nbddd\n", "4:1-5:1"},
        {kSelectionChar, 3, 1, 3, 2, 1, 6, "aaaa  c\nbbbb\ncccc\ndddd\n", "1:6-1:7"},
        // Blocks go in as a rectangle, lines appended at the buffer's end when needed.
        {kSelectionBlock, 1, 1, 2, 2, 4, 2, "aaaa\nbbbb\ncccc\nddaadd\n  bb\n", "4:2-5:3"},
        {kSelectionBlock, 1, 1, 2, 2, 2, 0, "aaaa\naabbbb\nbbcccc\ndddd\n", "2:0-3:1"},
    };
    for (const Case& c : cases) {
        Load("aaaa\nbbbb\ncccc\ndddd\n");
        Select(c.type, c.l1, c.c1, c.l2, c.c2);
        GoLine(c.cursor_line, 0, c.cursor_column);
        ASSERT_EQ(CopyToCursorOp(Active(), false, -1), 0) << c.expected;
        EXPECT_EQ(Text(), c.expected);
        EXPECT_EQ(Ends(), c.ends) << c.expected;
        EXPECT_EQ(ViewLine(), c.cursor_line);
    }
}

// A line selection reaching over many blocks is copied a block at a time: the text is as if
// copied line by line, the selection marks the copy, the cursor stays on its line, and
// positions after it, in its own block and in later ones, still name their lines.
TEST_F(SelectionCopy, ManyBlocksOfLinesCopyAndLaterPositionsKeepTheirLines) {
    LoadLines(6000);
    Select(kSelectionLine, 1000, 0, 5000, 0);
    PositionRecord* marks[2];
    const int32_t marked[2] = {501, 5500};
    for (int i = 0; i < 2; ++i) {
        marks[i] = AllocPositionRecord();
        marks[i]->buffer = buffer_;
        SetLine(marks[i], Line(marked[i]));
        LinkPosition(marks[i]);
    }
    GoLine(500);
    ASSERT_EQ(CopyToCursorOp(Active(), false, -1), 0);
    std::string expected;
    for (int32_t n = 1; n <= 500; ++n) expected += "line " + std::to_string(n) + "\n";
    for (int32_t n = 1000; n <= 5000; ++n) expected += "line " + std::to_string(n) + "\n";
    for (int32_t n = 501; n <= 6000; ++n) expected += "line " + std::to_string(n) + "\n";
    EXPECT_EQ(Text(), expected);
    EXPECT_EQ(Ends(), "501:0-4501:0");
    EXPECT_EQ(ViewLine(), 500);
    for (int i = 0; i < 2; ++i) {
        const int32_t now = marked[i] + 4001;
        const LinePosition at = LineOf(*marks[i]);
        const LinePosition want = Line(now);
        EXPECT_EQ(at.block_base + at.line_offset, want.block_base + want.line_offset) << now;
        EXPECT_EQ(at.line_number, now);
        const uint8_t* text = nullptr;
        const int64_t n = GetLineText(TextCache(), &text, true, at, store_);
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), size_t(n)),
                  "line " + std::to_string(marked[i]) + "\n");
        UnlinkViewFromBuffer(marks[i]);
        FreePositionRecord(marks[i]);
    }
}

TEST_F(SelectionCopy, ACursorInsideTheSourceIsAConflictAndKeepsTheSelection) {
    struct Case {
        uint8_t type;
        int32_t l1, c1, l2, c2, cursor_line, cursor_column;
    };
    const Case cases[] = {
        {kSelectionLine, 1, 0, 3, 0, 1, 0},
        {kSelectionLine, 1, 0, 3, 0, 2, 0},
        {kSelectionChar, 1, 1, 3, 2, 2, 0},
        {kSelectionChar, 1, 1, 1, 3, 1, 2},
        {kSelectionChar, 1, 1, 1, 3, 0, 0},  // the top-of-file line
    };
    for (const Case& c : cases) {
        Load("aaaa\nbbbb\ncccc\n");
        Select(c.type, c.l1, c.c1, c.l2, c.c2);
        const std::string ends = Ends();
        GoLine(c.cursor_line, 0, c.cursor_column);
        EXPECT_EQ(CopyToCursorOp(Active(), false, -1), kErrSourceDestinationConflict);
        EXPECT_EQ(Text(), "aaaa\nbbbb\ncccc\n");
        EXPECT_EQ(Ends(), ends);
    }
}

TEST_F(SelectionCopy, CopyingACharacterSelectionThroughTheLastLineEndAddsNoLineOfItsOwn) {
    Load("ab\ncd\n");
    Select(kSelectionChar, 2, 1, 2, 3);  // takes in the last line's line end
    GoLine(1, 0, 1);
    ASSERT_EQ(CopyToCursorOp(Active(), false, -1), 0);
    EXPECT_EQ(Text(), "ad\nb\ncd\n");
    EXPECT_EQ(Ends(), "1:1-2:0");
}

TEST_F(SelectionCopy, MovesDeleteTheSource) {
    struct Case {
        uint8_t type;
        int32_t l1, c1, l2, c2, cursor_line, cursor_column;
        const char* expected;
        const char* ends;
    };
    const Case cases[] = {
        {kSelectionLine, 1, 0, 1, 0, 3, 0, "bbbb\ncccc\naaaa\n", "3:0-3:0"},
        {kSelectionChar, 1, 0, 1, 2, 3, 4, "aa\nbbbb\nccccaa\n", "3:4-3:6"},
        {kSelectionChar, 3, 1, 3, 3, 3, 0, "aaaa\nbbbb\ncccc\n", "3:0-3:2"},
        {kSelectionBlock, 1, 2, 2, 3, 1, 0, "aaaa\nbbbb\ncccc\n", "1:0-2:1"},
        {kSelectionBlock, 1, 0, 1, 1, 1, 4, "aaaa\nbbbb\ncccc\n", "1:2-1:3"},
        {kSelectionBlock, 1, 0, 1, 1, 3, 1, "aa\nbbbb\ncaaccc\n", "3:1-3:2"},
    };
    for (const Case& c : cases) {
        Load("aaaa\nbbbb\ncccc\n");
        Select(c.type, c.l1, c.c1, c.l2, c.c2);
        GoLine(c.cursor_line, 0, c.cursor_column);
        ASSERT_EQ(MoveSelectionToCursor(Active()), 0) << c.expected;
        EXPECT_EQ(Text(), c.expected);
        EXPECT_EQ(Ends(), c.ends) << c.expected;
    }
    // A block moved onto its own lines must not have the cursor inside its columns.
    Load("abcdef\n");
    Select(kSelectionBlock, 1, 1, 1, 3);
    GoLine(1, 0, 2);
    EXPECT_EQ(MoveSelectionToCursor(Active()), kErrSourceDestinationConflict);
    Load("abcdef\n");
    Select(kSelectionBlock, 1, 3, 1, 4);
    GoLine(1, 0, 0);
    ASSERT_EQ(MoveSelectionToCursor(Active()), 0);
    EXPECT_EQ(Text(), "deabcf\n");
    EXPECT_EQ(Ends(), "1:0-1:1");
}

TEST_F(SelectionCopy, OverlayAndAdjust) {
    Load("abcd\nefgh\nijkl\n");
    Select(kSelectionBlock, 1, 0, 2, 1);
    GoLine(2, 0, 2);
    ASSERT_EQ(PrepareSelectionOp(Active(), kAllowLine | kAllowChar), 0);
    ASSERT_EQ(BlockCopyOp(Active(), kBlockOverlay, false), 0);
    EXPECT_EQ(Text(), "abcd\nefab\nijef\n");
    Load("abcd\nefgh\nijkl\n");
    Select(kSelectionBlock, 1, 0, 2, 1);
    GoLine(2, 0, 2);
    ASSERT_EQ(PrepareSelectionOp(Active(), kAllowLine | kAllowChar), 0);
    ASSERT_EQ(BlockCopyOp(Active(), kBlockAdjust, false), 0);
    EXPECT_EQ(Text(), "  cd\n  ab\nijef\n");
}

TEST_F(SelectionCopy, CopiedBlocksTakeTheIndentationOfBuffersThatIndentWithTabs) {
    struct Case {
        uint8_t indent_with_tabs;
        int32_t cursor_line, cursor_column;
        const char* expected;
    };
    const Case cases[] = {
        {1, 3, 0, "        x\n          y\n\tx   z\n\t  y \n"},
        // A line whose text starts left of the block keeps its blanks.
        {1, 3, 2, "        x\n          y\nz         x   \n\t    y \n"},
        {0, 3, 0, "        x\n          y\n        x   z\n          y \n"},
    };
    for (const Case& c : cases) {
        Load("        x\n          y\nz\n");
        buffer_->indent_with_tabs = c.indent_with_tabs;
        Select(kSelectionBlock, 1, 0, 2, 11);
        GoLine(c.cursor_line, 0, c.cursor_column);
        ASSERT_EQ(CopyToCursorOp(Active(), false, -1), 0);
        EXPECT_EQ(Text(), c.expected) << c.cursor_column;
    }
}

TEST_F(SelectionCopy, CopiedLinesTakeTheOutlineLevelOfWhereTheyLand) {
    // 1 a collapsed heading with two hidden children, 4 a plain line, 5 an expanded heading
    // with a shown child.
    const uint32_t flags[] = {0x4000, 0x9000, 0x9000, 0, 0x2000, 0x8000};
    struct Case {
        int32_t source, cursor;
        uint32_t copied;
    };
    const Case cases[] = {
        {4, 1, 0x9000},  // under a collapsed heading: a hidden child
        {4, 2, 0x9000},  // between hidden children
        {4, 3, 0},       // after the last hidden child: the level of the line that follows
        {4, 5, 0x8000},  // under an expanded heading: a shown child
        {6, 1, 0x9000},  // a child stays a child
        {6, 4, 0x8000},  // a plain place changes nothing
    };
    for (const Case& c : cases) {
        Load("head\nkid1\nkid2\nplain\ntop\nsub\n");
        for (int32_t n = 1; n <= 6; ++n) SetFlags(n, flags[n - 1]);
        Select(kSelectionLine, c.source, 0, c.source, 0);
        GoLine(c.cursor);
        ASSERT_EQ(CopyToCursorOp(Active(), false, -1), 0);
        EXPECT_EQ(QueryLineFlags(TextCache(), Line(c.cursor + 1), store_) & 0x1FF000, c.copied)
            << c.source << " after " << c.cursor;
    }
}

TEST_F(SelectionCopy, HexCopiesGoByteForByte) {
    struct Case {
        int32_t mode;
        int32_t l1, c1, l2, c2;
        int32_t cursor_line, cursor_column;
        const char* expected;
    };
    const Case cases[] = {
        // The CR of the line end is a byte of the line in hex mode.
        {1, 1, 1, 1, 2, 2, 0, "ab\r\nb\rcd\r\n"},
        {0, 1, 1, 1, 2, 2, 0, "ab\r\nb\r\ncd\r\n"},
        // A cursor on the LF inserts before that byte; one past it copies to the start of the
        // next line, where text mode pads the line with blanks.
        {1, 2, 0, 2, 0, 1, 3, "ab\rc\ncd\r\n"},
        {1, 2, 0, 2, 0, 1, 4, "ab\r\nccd\r\n"},
        {0, 2, 0, 2, 0, 1, 4, "ab  c\r\ncd\r\n"},
    };
    for (const Case& c : cases) {
        Load("ab\r\ncd\r\n");
        Select(kSelectionChar, c.l1, c.c1, c.l2, c.c2, kSelectInclusive);
        GoLine(c.cursor_line, 0, c.cursor_column);
        ASSERT_EQ(CopyToCursorOp(Active(), false, c.mode), 0) << c.mode;
        EXPECT_EQ(Text(), c.expected) << c.mode << " " << c.cursor_line;
        EXPECT_EQ(store_.first_line_end, 13);
    }
    // -1 follows the buffer's hex display.
    Load("ab\r\ncd\r\n");
    buffer_->hex_view = 1;
    Select(kSelectionChar, 1, 1, 1, 2, kSelectInclusive);
    GoLine(2, 0, 0);
    ASSERT_EQ(CopyToCursorOp(Active(), false, -1), 0);
    EXPECT_EQ(Text(), "ab\r\nb\rcd\r\n");
    buffer_->hex_view = 0;
}

}  // namespace

}  // namespace engine
