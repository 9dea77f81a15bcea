#include "engine/editing/clipboard_text.h"

#include <string>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "engine/editing/clipboard.h"
#include "engine/editing/selection_text.h"
#include "engine/editing/text_insertion.h"
#include "selection_fixture.h"

namespace {

class ClipboardText : public SelectionTest {
  protected:
    // Copies the active selection as the copy built-in does: size first, then the copy.
    int Copy() {
        int32_t lines = 0;
        const int64_t size = SelectionTextSize(Active(), &lines, nullptr, 0);
        if (size < 0) return int(size);
        return CopySelectionToClipboard(Active(), size, lines);
    }
    std::string Clip(int32_t format) {
        std::string out;
        EXPECT_EQ(clipboard_.Read(format, &out), 0);
        return out;
    }
    std::string Header() { return Clip(clipboard_.PrivateFormat(kNorvexTextFormat)); }
    std::string Pid() { return "pid=" + std::to_string(mygetpid()); }

    MemoryClipboard clipboard_;
    ScopedClipboard scope_{&clipboard_};
};

TEST_F(ClipboardText, CopiesEachSelectionTypeWithItsHeader) {
    struct Case {
        uint8_t type;
        int32_t l1, c1, l2, c2, options;
        const char* text;
        const char* header;
    };
    const Case cases[] = {
        {kSelectionLine, 1, 0, 1, 0, 0, "abc\r\n", " line"},
        {kSelectionBlock, 1, 2, 1, 5, 0, "c   \r\n", " block 4"},
        {kSelectionBlock, 2, 0, 3, 2, 0, "   \r\nxy \r\n", " block 3"},  // a tab as blanks
        {kSelectionChar, 1, 1, 2, 0, 0, "bc\r\n", " char"},
        {kSelectionChar, 1, 1, 3, 1, 0, "bc\r\n\td\r\nx", " char"},      // middle lines keep tabs
        {kSelectionChar, 3, 1, 3, 5, 0, "y\r\n", " char"},               // past the line's end
        {kSelectionChar, 3, 0, 3, 1, 0, "x", " char"},
        {kSelectionChar, 3, 4, 3, 6, 0, "", " char"},                    // begins past the end
        {kSelectionChar, 3, 4, 3, 6, kSelectInclusive, "\r\n", " char"},
    };
    for (const Case& c : cases) {
        Load("abc\n\td\nxy\n");
        Select(c.type, c.l1, c.c1, c.l2, c.c2, c.options);
        ASSERT_EQ(Copy(), 0);
        EXPECT_EQ(Clip(kClipboardTextFormat), c.text) << c.l1 << ":" << c.c1;
        EXPECT_EQ(Header(), Pid() + c.header);
    }
    clipboard_.fail_writes = true;
    EXPECT_EQ(Copy(), kErrNotEnoughMemory);
}

TEST_F(ClipboardText, PastingInsertsLinesAndMovesTheCursor) {
    struct Case {
        const char* buffer;
        int32_t line, column;
        const char* paste;
        const char* expected;
        int32_t cursor_line, cursor_column, rows_down;
    };
    const Case cases[] = {
        {"xyz\n", 1, 3, "a\r\nb", "xyza\nb\n", 2, 1, 1},
        {"xyz\n", 1, 1, "1\r\n2\r\n", "x1\n2\nyz\n", 3, 0, 2},   // ends with a line end
        {"abcd\n", 1, 10, "q", "abcd      q\n", 1, 11, 0},      // padded up to the column
        {"ab\n", 1, 1, "c\rd", "ac\rdb\n", 1, 4, 0},              // a bare CR stays
        {"abc\n", 0, 0, "new", "newabc\n", 1, 3, 1},                      // off the top-of-file line
    };
    for (const Case& c : cases) {
        Load(c.buffer);
        GoLine(c.line, 5, c.column);
        clipboard_.Empty();
        clipboard_.Put(kClipboardTextFormat, c.paste);
        ASSERT_EQ(PasteClipboardText(), 0) << c.paste;
        EXPECT_EQ(Text(), c.expected) << c.paste;
        EXPECT_EQ(ViewLine(), c.cursor_line) << c.paste;
        EXPECT_EQ(view_->column, c.cursor_column) << c.paste;
        EXPECT_EQ(view_->cursor_row, 5 + c.rows_down) << c.paste;
    }
    clipboard_.Empty();
    EXPECT_EQ(PasteClipboardText(), kErrUnableToGetClipboardData);
    EXPECT_EQ(ClipboardEmptyForPaste(), 1);
    clipboard_.Put(clipboard_.PrivateFormat(kNorvexControlsFormat), "x");
    EXPECT_EQ(ClipboardEmptyForPaste(), 0);
}

TEST_F(ClipboardText, OutlineMarkersMoveToTheLineWhereTheInsertionEnds) {
    Load("head\nchild\n");
    SetFlags(1, 0x4000);
    GoLine(1, 0, 4);
    ASSERT_EQ(NXINSERTTEXT("1\r\n2", -1, 0, '\r', '\n'), 0);
    EXPECT_EQ(Text(), "head1\n2\nchild\n");
    EXPECT_EQ(QueryLineFlags(TextCache(), Line(1), store_) & 0x4000, 0);
    EXPECT_EQ(QueryLineFlags(TextCache(), Line(2), store_) & 0x4000, 0x4000u);
}

TEST_F(ClipboardText, HaveClipboardAsksTheMacros) {
    EXPECT_EQ(NXHAVECLIPBOARD(), 0);
}

}  // namespace
