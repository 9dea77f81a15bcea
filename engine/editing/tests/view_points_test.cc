/*
 * Drives the editor's cursor-placing, line-flag, old-line-number, text-color, tab-expansion and
 * undo calls against small texts whose byte offsets can be worked out by hand. A test usually
 * loads text into the fixture's buffer, sets line, cursor row and column with GoLine, makes a call
 * with handle 0, and then compares the return value with the view, the buffer or the line store.
 * The calls act on the current view, so the position set beforehand is part of the input. Unknown
 * handles such as 77 and 99 must give kErrInvalidObjectHandle.
 */
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/testing/view_points_testing.h"

#include "common/error_codes.h"
#include "engine/editing/cursor/line_marks.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/storage/block_image.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_step.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

using ViewPoints = TextViewTest;

// Every byte of every line, on every line-end kind and across tabs: the cursor put on it by
// its offset gives that offset back, and the point of its line leads back to the line.
TEST_F(ViewPoints, OffsetsAndPointsRoundTripOnEveryLineEnd) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        const std::string e = eol;
        const std::vector<std::string> lines = {"ab\tc", "", "\t\tx", "plain text", "z"};
        std::string text;
        for (const std::string& l : lines) text += l + e;
        Load(text);
        int64_t start = 0;
        for (int32_t n = 1; n <= int32_t(lines.size()); ++n) {
            const std::string& line = lines[size_t(n - 1)];
            // The bound is inclusive: i equal to the length is the first byte of the line end,
            // which still belongs to this line.
            for (int64_t i = 0; i <= int64_t(line.size()); ++i) {
                const std::string where = "eol " + std::to_string(e.size()) + " line " +
                                          std::to_string(n) + " byte " + std::to_string(i);
                // Start from a different line each time, so that a call that leaves the cursor
                // where it was cannot pass.
                GoLine(n == 1 ? 5 : 1, 3);
                ASSERT_EQ(NXGOTOPOINT(0, start + i, 0, -1), 0) << where;
                EXPECT_EQ(ViewLine(), n) << where;
                EXPECT_EQ(NXQOFFSET(0), start + i) << where;
                EXPECT_EQ(NXQROFFSET(0), start + i) << where;
                // The view's column counts from 0 and the translation from 1, hence the + 1 here
                // and the i + 1 expected below.
                int32_t physical = TranslateViewColumn(view_, view_->column + 1, 'P');
                EXPECT_EQ(physical, i + 1) << where << " column " << view_->column;
                int64_t offset = -1;
                int32_t down = -1;
                ASSERT_EQ(NXQPOINT(0, &offset, &down, 'P'), 0);
                EXPECT_EQ(offset, start) << where;
                EXPECT_EQ(down, 0) << where;
            }
            // Line ends count in offsets: with "\r\n" the second line starts at 4 + 2 = 6, with
            // the single-byte ends at 5.
            start += int64_t(line.size() + e.size());
        }
    }
    // Past the text the offset stops just after it; inside a tab it is the tab's.
    Load("ab\tc\nxyz\n");
    GoLine(1, 0, 30);
    EXPECT_EQ(NXQOFFSET(0), 4);
    GoLine(1, 0, 5);
    EXPECT_EQ(NXQOFFSET(0), 2);
    // The text has 5 + 4 = 9 bytes, so 99 lies past its end; the call fails but still moves the
    // cursor.
    EXPECT_EQ(NXGOTOPOINT(0, 99, 0, -1), kErrInvalidPoint);
    EXPECT_EQ(ViewLine(), 2);  // left on the last line
    EXPECT_EQ(NXGOTOPOINT(77, 0, 0, -1), kErrInvalidObjectHandle);
}

TEST_F(ViewPoints, ZeroLengthLinesAreCountedDownFromTheLineWithText) {
    Load(std::string(99, 'x') + "\nlast\n");
    BufferEdit edit(buffer_);
    LinePosition p = Line(2);
    ASSERT_EQ(hinsertlineb(edit.edit(), &p, nullptr, 0, false, nullptr), 0);
    ASSERT_EQ(hinsertlineb(edit.edit(), &p, nullptr, 0, false, nullptr), 0);
    GoLine(4, 5);
    int64_t offset = 0;
    int32_t down = 0;
    ASSERT_EQ(NXQPOINT(0, &offset, &down, 'P'), 0);
    EXPECT_EQ(offset, 100);
    EXPECT_EQ(down, 2);
    // With 'L' the first result is the line number instead of a byte offset.
    ASSERT_EQ(NXQPOINT(0, &offset, &down, 'L'), 0);
    EXPECT_EQ(offset, 4);
    GoLine(1, 5);
    EXPECT_EQ(NXGOTOPOINT(0, 100, 2, -1), 0);
    EXPECT_EQ(ViewLine(), 4);
    EXPECT_EQ(view_->cursor_row, 8);  // three lines down, found near the view
    int32_t number = -1;
    EXPECT_EQ(QueryCursorPoint(&number), 100);
}

TEST_F(ViewPoints, RealOffsetsLeaveImaginaryLinesOut) {
    Load("one\npad\ntwo\npad\nthree\n");
    SetFlags(2, kLineImaginary);
    SetFlags(4, kLineImaginary);
    GoLine(5, 0, 2);
    EXPECT_EQ(NXQOFFSET(0), 18);
    EXPECT_EQ(NXQROFFSET(0), 10);
    GoLine(2, 0, 2);
    EXPECT_EQ(NXQROFFSET(0), 4);  // on an imaginary line: its start
    GoLine(1);
    EXPECT_EQ(NXGOTOROFFSET(0, 9), 0);  // "two\n" holds 4..7, "three\n" 8..13
    EXPECT_EQ(ViewLine(), 5);
    EXPECT_EQ(view_->column, 1);
    EXPECT_EQ(NXQROFFSET(0), 9);
    // An offset past the 14 real bytes fails and leaves the cursor on the last line.
    EXPECT_EQ(NXGOTOROFFSET(0, 500), kErrInvalidPoint);
    EXPECT_EQ(ViewLine(), 5);
}

TEST_F(ViewPoints, LineFlagsKeepTheColorStateAndLineZeroCannotBeHidden) {
    Load("a\nb\nc\n");
    SetFlags(2, 0x5);  // a color-coding state in the low byte
    GoLine(2);
    // The call succeeds but drops the low byte of the request: 0x5 stays although 0xFF was asked
    // for.
    EXPECT_EQ(NXSETLINEFLAGS(0, kLineHidden | 0xFF, 0), 0);
    EXPECT_EQ(NXQLINEFLAGS(0) & (kLineHidden | 0xFF), int64_t(kLineHidden | 0x5));
    EXPECT_EQ(NXSETLINEFLAGS(0, 0, kLineHidden), 0);
    EXPECT_EQ(NXQLINEFLAGS(0) & (kLineHidden | 0xFF), 0x5);
    SetLine(view_, Line(0));
    EXPECT_EQ(NXSETLINEFLAGS(0, kLineHidden, 0), 0);
    EXPECT_EQ(NXQLINEFLAGS(0) & kLineHidden, 0);
    EXPECT_EQ(store_.hidden_lines, 0);
    EXPECT_EQ(NXQLINEFLAGS(99), kErrInvalidObjectHandle);
}

TEST_F(ViewPoints, OldLineNumbersLeadToTheNearestLine) {
    struct Case {
        uint32_t above;
        uint32_t below;
        int32_t want_line;
    };
    // The cursor on line 5 (no old number); the numbers sit on lines 3 and 8.
    const Case cases[] = {{8, 13, 3}, {8, 11, 8}, {8, 12, 8}, {10, 13, 3}, {0, 12, 8}, {7, 0, 3}};
    for (const Case& c : cases) {
        // A fresh text for each case keeps the previous case's numbers out.
        LoadLines(20);
        BufferEdit edit(buffer_);
        if (c.above) SetOldLineNumber(edit.edit(), Line(3), c.above);
        if (c.below) SetOldLineNumber(edit.edit(), Line(8), c.below);
        GoLine(5, 6);
        EXPECT_EQ(NXGOTOOLDLINENUMBER(0, 10), 0);
        EXPECT_EQ(ViewLine(), c.want_line) << c.above << " " << c.below;
        EXPECT_EQ(view_->cursor_row, 6 + c.want_line - 5) << c.above << " " << c.below;
    }
    // No numbers at all: line 10 itself, centred.
    LoadLines(40);
    GoLine(30, 2);
    EXPECT_EQ(NXGOTOOLDLINENUMBER(0, 10), 0);
    EXPECT_EQ(ViewLine(), 10);
    EXPECT_EQ(view_->cursor_row, 10);
    // Numbering every line leaves imaginary lines out.
    LoadLines(6);
    SetFlags(3, kLineImaginary);
    ASSERT_EQ(NXSETALLOLDLINENUMBERS(0), 0);
    std::vector<int64_t> olds;
    for (int32_t n = 1; n <= 6; ++n)
        olds.push_back(QueryOldLineNumber(TextCache(), Line(n), store_));
    EXPECT_EQ(olds, (std::vector<int64_t>{1, 2, 2, 3, 4, 5}));
    GoLine(1, 0);
    EXPECT_EQ(NXGOTOOLDLINENUMBER(0, 4), 0);
    EXPECT_EQ(ViewLine(), 5);
}

TEST_F(ViewPoints, TextColorsStartUnderTheCursor) {
    Load("ab\tcd\n\nxy\n");
    GoLine(1, 0, 4);  // inside the tab: the tab's byte
    const uint8_t color = 7;
    EXPECT_EQ(NXSETTEXTCOLOR(0, &color, 2), 0);
    uint8_t got[5] = {};
    GetCharAttributes(TextCache(), store_, Line(1), got, 5, 0);
    // Two bytes from offset 2 are colored, the tab and the "c"; their neighbours keep 0.
    EXPECT_EQ(std::vector<uint8_t>(got, got + 5), (std::vector<uint8_t>{0, 0, 7, 7, 0}));
    EXPECT_EQ(CursorTextColor(view_), 7);
    const uint8_t run[] = {1, 2, 3};
    GoLine(3, 0, 9);  // past the text: the last character
    // The run is written to the text from the cursor on, so the last character takes the run's
    // first value, 1.
    EXPECT_EQ(NXGETTEXTCOLOR(0, run, 3), 0);
    EXPECT_EQ(CursorTextColor(view_), 1);
    EXPECT_EQ(NXALLOCCOLOR(0), 1);
    EXPECT_EQ(NXFREECOLOR(0, 1), 0);
    EXPECT_EQ(ui_.log.back(), "free colour 1");
    window_->object_type = kTypeList;  // not an editor window: nothing happens
    EXPECT_EQ(NXSETTEXTCOLOR(0, &color, 1), kErrNotAllowedOnObject);
    EXPECT_EQ(NXALLOCCOLOR(0), 0);
}

TEST_F(ViewPoints, ColumnExportsExpandTheWindowsTabs) {
    Load("a\tbc\n");
    // Stops every 4 columns: the tab after "a" fills columns 2 to 4 and "b" lands on column 5.
    ASSERT_EQ(ParseTabSettings(&buffer_->tab_stops, "+4"), 0);
    char out[32];
    int32_t length = -1;
    NXEXPANDTABSC(0, out, &length, 1, -1, 'I');
    EXPECT_EQ(std::string(out), "a   bc");
    EXPECT_EQ(length, 6);
    // A null output only measures: 4 columns for the tab and 1 for "z".
    NXEXPANDTABS(0, nullptr, &length, "\tz", 2, 1, -1, 'I');
    EXPECT_EQ(length, 5);
    buffer_->show_special = 0x2;
    NXEXPANDTABS(0, out, &length, "\tz", 2, 1, -1, 'I');
    EXPECT_EQ(std::string(out), "\x1A\xB1\xB1\xB1z");  // option 1001's tab and tab fill
    buffer_->binary_edit = 1;                          // tabs are single columns
    NXEXPANDTABSC(0, out, &length, 1, -1, 'I');
    EXPECT_EQ(length, 4);
    buffer_->binary_edit = 0;
    int32_t column = 0;
    // Byte 3 of the line, counted from 1, is the "b" behind the tab.
    EXPECT_EQ(TranslateColumnInView(3, 'I', &column), 0);
    EXPECT_EQ(column, 5);
    // The read cursor's column and line as the view sees them.
    ASSERT_EQ(PosGotoLineByte(TextCache(), 2, Line(1), store_), 0);
    EXPECT_EQ(NXPOSQCOL(), 5);
    EXPECT_EQ(PosQLineOffset(), 2);  // the cursor did not move
    Load("one\ntwo\nthree\nfour\n");
    GoLine(1, 4, 2);
    ASSERT_EQ(PosGotoLineByte(TextCache(), 0, Line(1), store_), 0);
    NXPOSNEXTBOL(2);
    EXPECT_EQ(NXPOSSETCURLINE(), 0);
    EXPECT_EQ(ViewLine(), 3);
    EXPECT_EQ(view_->cursor_row, 6);
    EXPECT_EQ(view_->column, 2);
    // Without a current window there are no tab settings to use: the translation reports an error,
    // the expansion a length of 0.
    SetCurrentWindow(nullptr);
    EXPECT_EQ(TranslateColumnInView(3, 'I', &column), kErrNotAllowedOnObject);
    NXEXPANDTABSC(0, out, &length, 1, -1, 'I');
    EXPECT_EQ(length, 0);
}

// Edits through a buffer's views record into the buffer's own undo log.
TEST_F(ViewPoints, FlagAndOldNumberChangesAreUndone) {
    LoadLines(5);
    BufferEdit edit(buffer_);
    BufferReplay replay(edit.edit(), buffer_->undo);
    StubUndoView undo_view;
    // Recording must be on before the first change, and a step is closed after each call so that
    // each can be undone alone.
    SetUndoSteps(replay, undo_view, 50);
    CloseUndoStep(replay, undo_view);
    GoLine(3);
    ASSERT_EQ(NXSETLINEFLAGS(0, kLineHidden, 0), 0);
    CloseUndoStep(replay, undo_view);
    ASSERT_EQ(NXSETALLOLDLINENUMBERS(0), 0);
    CloseUndoStep(replay, undo_view);
    EXPECT_EQ(QueryOldLineNumber(TextCache(), Line(4), store_), 4);
    ASSERT_GE(UndoRedo('U', replay, undo_view), 0);
    EXPECT_EQ(QueryOldLineNumber(TextCache(), Line(4), store_), 0);
    EXPECT_EQ(QueryLineFlags(TextCache(), Line(3), store_) & kLineHidden, int64_t(kLineHidden));
    ASSERT_GE(UndoRedo('U', replay, undo_view), 0);
    EXPECT_EQ(QueryLineFlags(TextCache(), Line(3), store_) & kLineHidden, 0);
    // Undoing the flag must also bring the store's hidden-line count back, not just the bit.
    EXPECT_EQ(store_.hidden_lines, 0);
}

}  // namespace

}  // namespace engine
