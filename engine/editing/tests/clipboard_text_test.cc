#include "engine/editing/selections/clipboard_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "engine/editing/cursor/text_insertion.h"
#include "engine/editing/selections/clipboard.h"
#include "engine/editing/selections/selection_text.h"
#include "engine/editing/testing/clipboard_testing.h"
#include "selection_fixture.h"

namespace engine {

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
    int Paste(const char* text) {
        EmptyClipboard(clipboard_);
        PutClipboardData(clipboard_, kClipboardTextFormat, text);
        return PasteClipboardText();
    }
    // A new document (no file: the empty buffer a load makes, with LF line ends and no file
    // date), or an empty file (dated); the view on line 1, or on line 0 when there is none.
    void LoadEmpty(bool from_file) {
        if (buffer_->undo.cache != nullptr) FreeUndoChain(buffer_->undo);
        FreeBufferText(TextCache(), store_);
        store_ = TextStore{};
        store_.first_line_end = store_.last_line_end = '\n';
        buffer_->file_date = {};
        if (from_file) {
            const std::string path = dir_.File("empty");
            close(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
            store_.source_handle = open(path.c_str(), O_RDONLY);
            buffer_->file_date.year = 2026;
        }
        LinePosition line;
        ASSERT_EQ(LoadBufferFile(TextCache(), &line, store_, LoadOptions{}), 0);
        AttachBufferText(buffer_, &store_);
        GoLine(from_file ? 0 : 1);
    }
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
    FailClipboardWrites(clipboard_, true);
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
        EmptyClipboard(clipboard_);
        PutClipboardData(clipboard_, kClipboardTextFormat, c.paste);
        ASSERT_EQ(PasteClipboardText(), 0) << c.paste;
        EXPECT_EQ(Text(), c.expected) << c.paste;
        EXPECT_EQ(ViewLine(), c.cursor_line) << c.paste;
        EXPECT_EQ(view_->column, c.cursor_column) << c.paste;
        EXPECT_EQ(view_->cursor_row, 5 + c.rows_down) << c.paste;
    }
    EmptyClipboard(clipboard_);
    EXPECT_EQ(PasteClipboardText(), kErrUnableToGetClipboardData);
    EXPECT_EQ(ClipboardEmptyForPaste(), 1);
    PutClipboardData(clipboard_, clipboard_.PrivateFormat(kNorvexControlsFormat), "x");
    EXPECT_EQ(ClipboardEmptyForPaste(), 0);
}

// A buffer that held no text (a new document's one empty line, or an empty file) holds exactly
// the pasted bytes afterwards, with or without a final line end; a file's own bytes, an empty
// line among them, stay around what is pasted. The cursor ends after the pasted text.
TEST_F(ClipboardText, PastingIntoABufferWithoutTextGivesExactlyThePastedBytes) {
    struct Case {
        const char* file;  // null: a new document; "": an empty file
        const char* paste;
        const char* expected;
        int32_t cursor_line, cursor_column;
    };
    const Case cases[] = {
        {nullptr, "ab\r\ncd\r\n", "ab\ncd\n", 3, 0},
        {nullptr, "ab\r\ncd", "ab\ncd", 2, 2},
        {nullptr, "x", "x", 1, 1},
        {nullptr, "", "\n", 1, 0},  // nothing pasted: the new document keeps its line
        {"", "ab\r\ncd", "ab\ncd", 2, 2},
        {"", "ab\r\n", "ab\n", 2, 0},
        {"\n", "ab", "ab\n", 1, 2},
        {"abc\n", "x\r\n", "x\nabc\n", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "new") + " <- " + c.paste);
        if (c.file == nullptr || *c.file == '\0') {
            LoadEmpty(c.file != nullptr);
        } else {
            Load(c.file);
            buffer_->file_date.year = 2026;  // loaded from a file on disk
        }
        EXPECT_EQ(Paste(c.paste), 0);
        EXPECT_EQ(Text(), c.expected);
        EXPECT_EQ(store_.size, int64_t(std::string(c.expected).size()));
        EXPECT_EQ(ViewLine(), c.cursor_line);
        EXPECT_EQ(view_->column, c.cursor_column);
    }
    // A second paste into a new document goes on after the first.
    LoadEmpty(false);
    EXPECT_EQ(Paste("x"), 0);
    EXPECT_EQ(Paste("y\r\n"), 0);
    EXPECT_EQ(Text(), "xy\n");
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

}  // namespace engine
