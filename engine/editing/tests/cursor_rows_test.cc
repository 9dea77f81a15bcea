#include "engine/editing/cursor/cursor_rows.h"

#include "common/error_codes.h"
#include "engine/editing/refresh_flags.h"
#include "engine/storage/block_image.h"
#include "engine/storage/visible_lines.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

using CursorRows = TextViewTest;

TEST_F(CursorRows, WantedRowsFollowTheScrollStyleAndMargin) {
    LoadLines(50);
    struct Case {
        char style;
        int16_t margin;
        int32_t object_type;
        int32_t wanted;
        int direction;
        int32_t row;
        bool scrolled;
    };
    const Case cases[] = {
        {'S', 3, kTypeForm, 17, 1, 16, true},   // below the last allowed row
        {'C', 3, kTypeForm, 17, 1, 10, true},   // centred instead
        {'S', 3, kTypeForm, 16, 1, 16, false},  // at the last allowed row
        {'S', 3, kTypeForm, 17, 0, 17, false},  // no motion: no margin below
        {'S', 3, kTypeForm, 25, 0, 16, true},   // past the window
        {'S', 3, kTypeForm, -1, -1, 3, true},   // above the top: min(margin, half)
        {'C', 3, kTypeForm, -1, -1, 10, true},
        {'S', 3, kTypeForm, 2, -1, 3, true},  // moving up into the margin
        {'S', 3, kTypeForm, 2, 1, 2, false},
        {'S', 15, kTypeForm, 12, 1, 10, true},  // never nearer than the middle row
        {'C', 3, kTypeList, 17, 1, 17, false},       // list boxes: 'S' and no margin
        {'C', 3, kTypeList, 19, 1, 19, false},
    };
    // Each case with the buffer's redraw-line bit (0x40) clear and set. The row set (0x1010) and
    // a scroll (0x80) are marked on the view, its buffer and the global flags; with the redraw
    // bit, bit 1 too: on the buffer and globally always, on the view when it did not scroll.
    for (const Case& c : cases) {
        for (const bool redraw : {false, true}) {
            Scrolling() = ScrollSettings{c.style, c.margin};
            window_->object_type = c.object_type;
            view_->refresh_flags = 0;
            view_->buffer->refresh_flags = redraw ? 0x40 : 0;
            ClearGlobalRefreshBits(~0u);
            SetCursorRow(window_, c.wanted, c.direction);
            const std::string name = std::string(1, c.style) + " margin " +
                                     std::to_string(c.margin) + " wanted " +
                                     std::to_string(c.wanted) + (redraw ? " redraw" : "");
            EXPECT_EQ(view_->cursor_row, c.row) << name;
            const uint32_t view = 0x1010u | (c.scrolled ? 0x80u : 0u) | (redraw && !c.scrolled);
            EXPECT_EQ(view_->refresh_flags, view) << name;
            EXPECT_EQ(view_->buffer->refresh_flags, view | (redraw ? 0x41u : 0u)) << name;
            EXPECT_EQ(GlobalRefreshFlags(), view | (redraw ? 1u : 0u)) << name;
        }
    }
}

TEST_F(CursorRows, VisibleMotionPassesHiddenAndImaginaryLines) {
    LoadLines(30);
    struct Case {
        int32_t from;
        LineStep step;
        int32_t count;
        VisibleMotion how;
        int32_t to;
        int32_t rows;
        int rc;
    };
    SetFlags(3, kLineHidden);
    SetFlags(4, kLineHidden);
    SetFlags(10, kLineImaginary);
    const Case cases[] = {
        {1, LineStep::kNext, 5, {false, false}, 8, 5, 0},  // 2 hidden lines passed: 7 lines
        {1, LineStep::kNext, 5, {true, false}, 6, 3, 0},   // hidden lines counted
        {8, LineStep::kPrevious, 5, {false, false}, 1, -5, 0},
        {8, LineStep::kNext, 3, {false, true}, 12, 4, 0},  // line 10 is imaginary
        {12, LineStep::kPrevious, 3, {false, true}, 8, -4, 0},
        {28, LineStep::kNext, 5, {false, false}, 30, 2, kErrBottomOfFile},
        {2, LineStep::kPrevious, 5, {false, false}, 0, -2, kErrTopOfFile},
    };
    for (const Case& c : cases) {
        LinePosition p = Line(c.from);
        int32_t rows = 0;
        EXPECT_EQ(MoveLinesVisible(TextCache(), store_, &p, c.step, c.count, &rows, c.how), c.rc)
            << c.from;
        p.line_number = -1;
        ComputeLineNumber(TextCache(), &p, store_, LineNumberMode::kRead, nullptr);
        EXPECT_EQ(p.line_number, c.to) << "from " << c.from;
        EXPECT_EQ(rows, c.rows) << "from " << c.from;
    }
    // Without hidden and imaginary lines the read cursor moves the whole count.
    LoadLines(30);
    LinePosition p = Line(4);
    int32_t rows = 0;
    EXPECT_EQ(MoveLinesVisible(TextCache(), store_, &p, LineStep::kNext, 7, &rows, {}), 0);
    EXPECT_EQ(p.line_number, 11);
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(MoveLinesVisible(TextCache(), store_, &p, LineStep::kNext, 70, &rows, {}),
              kErrBottomOfFile);
    EXPECT_EQ(p.line_number, 30);
}

TEST_F(CursorRows, PagingKeepsTheRowExceptAtTheEnds) {
    LoadLines(100);
    GoLine(1, 4);
    EXPECT_EQ(PageMove(window_, LineStep::kNext), 0);
    EXPECT_EQ(ViewLine(), 20);
    EXPECT_EQ(view_->cursor_row, 4);
    // Page up from line 3 of an editor window showing the top-of-file line: line 1, row 1.
    GoLine(3, 2);
    EXPECT_EQ(PageMove(window_, LineStep::kPrevious), 0);
    EXPECT_EQ(ViewLine(), 1);
    EXPECT_EQ(view_->cursor_row, 1);
    Options().flag_byte &= uint8_t(~kFlagTopOfFile);
    GoLine(3, 2);
    EXPECT_EQ(PageMove(window_, LineStep::kPrevious), 0);
    EXPECT_EQ(view_->cursor_row, 0);
    // Near the bottom: the row follows the lines passed, at most the last row.
    GoLine(90, 5);
    EXPECT_EQ(PageMove(window_, LineStep::kNext), kErrBottomOfFile);
    EXPECT_EQ(ViewLine(), 100);
    EXPECT_EQ(view_->cursor_row, 15);
    EXPECT_EQ(view_->refresh_flags & 0x1090, 0x1090u);
    // Hidden lines take no page rows.
    for (int32_t n = 30; n < 40; ++n) SetFlags(n, kLineHidden);
    GoLine(25, 3);
    EXPECT_EQ(PageMove(window_, LineStep::kNext), 0);
    EXPECT_EQ(ViewLine(), 54);
    EXPECT_EQ(view_->cursor_row, 3);
    for (int32_t n = 95; n <= 100; ++n) SetFlags(n, kLineHidden);
    GoLine(85, 3);
    EXPECT_EQ(PageMove(window_, LineStep::kNext), 0);  // backs up to the last visible line
    EXPECT_EQ(ViewLine(), 94);
}

TEST_F(CursorRows, TopAndBottomFollowTheStyle) {
    LoadLines(100);
    Scrolling() = ScrollSettings{'S', 3};
    GoLine(50, 7, 4);
    EXPECT_EQ(NXTOP(), 0);
    EXPECT_EQ(ViewLine(), 1);
    EXPECT_EQ(view_->cursor_row, 1);
    EXPECT_EQ(view_->column, 0);
    EXPECT_EQ(NXBOTTOM(), 0);
    EXPECT_EQ(ViewLine(), 100);
    EXPECT_EQ(view_->cursor_row, 16);
    EXPECT_EQ(view_->column, 8);  // just past "line 100"
    Scrolling() = ScrollSettings{'C', 3};
    GoLine(50, 7);
    EXPECT_EQ(NXBOTTOM(), 0);
    EXPECT_EQ(view_->cursor_row, 10);
    // A short buffer: the last line keeps the row its line number gives.
    LoadLines(5);
    Scrolling() = ScrollSettings{'S', 0};
    EXPECT_EQ(NXBOTTOM(), 0);
    EXPECT_EQ(ViewLine(), 5);
    EXPECT_EQ(view_->cursor_row, 5);
    SetCurrentWindow(nullptr);
    EXPECT_EQ(NXTOP(), kErrNotAllowedOnObject);
}

TEST_F(CursorRows, RowsNeverLeaveEmptyRowsAboveTheFirstLine) {
    LoadLines(30);
    GoLine(3, 10);
    LimitRowToLineNumber(window_);
    EXPECT_EQ(view_->cursor_row, 3);
    Options().flag_byte &= uint8_t(~kFlagTopOfFile);
    GoLine(3, 10);
    LimitRowToLineNumber(window_);
    EXPECT_EQ(view_->cursor_row, 2);
    SetFlags(2, kLineHidden);
    GoLine(3, 10);
    LimitRowToLineNumber(window_);
    EXPECT_EQ(view_->cursor_row, 1);
    GoLine(3, 1);
    LimitRowToLineNumber(window_);
    EXPECT_EQ(view_->cursor_row, 1);
}

TEST_F(CursorRows, TextScrollingUnderAFixedCursorIsReported) {
    LoadLines(60);
    GoLine(10, 10);
    EXPECT_EQ(MoveCursorLines(LineStep::kNext, 1), 0);
    EXPECT_EQ(view_->cursor_row, 11);
    EXPECT_EQ(window_->pending_scroll, 0);
    GoLine(30, 19);
    EXPECT_EQ(MoveCursorLines(LineStep::kNext, 2), 0);
    EXPECT_EQ(ViewLine(), 32);
    EXPECT_EQ(view_->cursor_row, 19);
    EXPECT_EQ(window_->pending_scroll, 2);
    EXPECT_EQ(window_->scroll_row, 19);
    GoLine(30, 0);
    EXPECT_EQ(MoveCursorLines(LineStep::kPrevious, 3), 0);
    EXPECT_EQ(window_->pending_scroll, -1);
    // Shifting after a move over hidden lines counts only the visible ones.
    SetFlags(41, kLineHidden);
    SetFlags(42, kLineHidden);
    GoLine(45, 4);
    ShiftCursorRow(window_, 5, 1);  // from line 40: 41 and 42 take no row
    EXPECT_EQ(view_->cursor_row, 7);
}

// A step of one line takes the block walk; it must land where the read cursor's motion lands,
// with the same row, on lines that run across blocks, empty lines, and at both ends.
TEST_F(CursorRows, OneLineStepsLandWhereLongerMotionsDo) {
    std::string text;
    for (int32_t i = 1; i <= 300; ++i) {
        if (i % 97 == 0) {
            text += std::string(size_t(9000 + i), char('a' + i % 26));  // across blocks
        } else if (i % 11 != 0) {
            text += "line " + std::to_string(i);
        }
        text += "\n";
    }
    Load(text);
    const int32_t last = 300;
    for (const LineStep step : {LineStep::kNext, LineStep::kPrevious}) {
        for (int32_t n = 1; n <= last; ++n) {
            for (const int32_t row : {0, 10, 19}) {
                const std::string name = std::to_string(n) + " row " + std::to_string(row) +
                                         (step == LineStep::kNext ? " down" : " up");
                // The motion through the read cursor, as any longer motion takes it.
                GoLine(n, row);
                LinePosition expected = LineOf(*view_);
                int32_t rows = row;
                const int expected_rc =
                    MoveLinesVisible(TextCache(), store_, &expected, step, 1, &rows, {});
                SetLine(view_, expected);
                SetCursorRow(window_, rows, step == LineStep::kNext ? 1 : -1);
                const int32_t expected_row = view_->cursor_row;
                expected = LineOf(*view_);

                GoLine(n, row);
                EXPECT_EQ(MoveCursorLines(step, 1), expected_rc) << name;
                const LinePosition got = LineOf(*view_);
                EXPECT_EQ(got.block, expected.block) << name;
                EXPECT_EQ(got.line_offset, expected.line_offset) << name;
                EXPECT_EQ(got.line_index, expected.line_index) << name;
                EXPECT_EQ(got.block_base, expected.block_base) << name;
                EXPECT_EQ(got.line_number, expected.line_number) << name;
                EXPECT_EQ(view_->cursor_row, expected_row) << name;
            }
        }
    }
}

}  // namespace

}  // namespace engine
