#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/rows/window_top.h"

#include <cstring>
#include <random>
#include <string>

#include "engine/display/refresh/display_install.h"
#include "engine/display/refresh/mdi_arrange_builtins.h"
#include "engine/display/refresh/scroll_messages.h"
#include "engine/display/testing/scroll_messages_testing.h"
#include "engine/display/screen/text_cursor.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/display/views/view_pixel_position.h"
#include "engine/display/views/window_top_builtins.h"
#include "engine/editing/position_updates.h"
#include "engine/macro/exports/display_exports.h"
#include "engine/storage/line_numbers.h"
#include "refresh_fixture.h"

namespace desktop {

namespace {

// The first window, scrolled by scroll bars and commands; its rows are compared with a fresh
// window on the same view after each step.
class WindowTop : public RefreshCycle {
  protected:
    void SetUp() override {
        RefreshCycle::SetUp();
        window_->text_rows = screen1.visible_rows;
        refresh.focus = window_;
        ShowBoth();
    }
    // The text of a row as the window last painted it.
    std::string Shown(int32_t row) {
        const ScreenLine& line = screen1.previous_rows.get()[row];
        return std::string(reinterpret_cast<const char*>(line.text), size_t(line.count));
    }
    int32_t LineNumber() {
        LinePosition line = LineOf(*view_);
        line.line_number = -1;
        ComputeLineNumber(TextCache(), &line, *buffer_->text, LineNumberMode::kRead, nullptr);
        return line.line_number;
    }
    // Offset of line n's first byte ("line N of the text\n": 19 bytes below 10, then 20).
    static int64_t OffsetOfLine(int32_t n) {
        return n <= 10 ? 19 * (n - 1) : 19 * 9 + 20 * (n - 10);
    }
};

TEST_F(WindowTop, ScrollingDetachesTheTopUntilTheCursorIsPutBackIntoTheWindow) {
    GoLine(3, 2, 4);  // the top-of-file line shows: rows show lines 1..
    MarkViewRefresh(view_, 0x10b0);
    RefreshScreen();
    ASSERT_EQ(Shown(0), "line 1 of the text");

    ScrollEditWindowDown(window_, 5);
    EXPECT_TRUE(IsTopDetached(view_));
    EXPECT_EQ(view_->top_point_offset, OffsetOfLine(6));
    EXPECT_EQ(Shown(0), "line 6 of the text");
    EXPECT_FALSE(screen1.cursor_exists) << "the cursor line lies above the window";
    ExpectFreshWindowLooksTheSame(window_, *target1, "top_down");
    target1->WritePng(::testing::TempDir() + "window_top_scrolled.png");

    ScrollEditWindowUp(window_, 3);
    EXPECT_EQ(Shown(0), "line 3 of the text");
    const CursorPlace place = FindCursorInWindow(window_);
    ASSERT_TRUE(place.inside);
    EXPECT_EQ(place.row, 0);
    EXPECT_EQ(place.x, 4 * screen1.character_width + screen1.text_margin);
    EXPECT_EQ(screen1.cursor_x, place.x);
    EXPECT_EQ(screen1.cursor_y, 0);

    // Attached again, the cursor keeps its place on the screen.
    UpdateCursorRow(window_);
    EXPECT_FALSE(IsTopDetached(view_));
    EXPECT_EQ(view_->cursor_row, 0);
    RefreshScreen();
    EXPECT_EQ(Shown(0), "line 3 of the text");
    ExpectFreshWindowLooksTheSame(window_, *target1, "top_attached");
}

// With window scrolling on, the cursor pushed a line past the last row, and then past the first,
// moves the text by scrolling the window's rows: only the row that came in is drawn, and the
// window shows what a fresh one shows.
TEST_F(WindowTop, ACursorPushedPastAnEdgeScrollsTheRowsOnTheScreen) {
    struct Scrolling {
        Scrolling() { EnableWindowScrolling(); }
        ~Scrolling() { DisableWindowScrolling(); }
    } scrolling;
    const int32_t rows = screen1.visible_rows;
    GoLine(rows, rows - 1, 0);  // the window shows lines 1 .. rows, the cursor on the last
    MarkViewRefresh(view_, 0x10b0);
    RefreshScreen();
    ASSERT_EQ(Shown(0), "line 1 of the text");
    struct Push {
        LineStep step;
        int32_t line, row;  // where the cursor stands before the push
        const char* first_row;  // what the first row shows after it
    };
    for (const Push& push : {Push{LineStep::kNext, rows, rows - 1, "line 2 of the text"},
                             Push{LineStep::kPrevious, 2, 0, "line 1 of the text"}}) {
        GoLine(push.line, push.row, 0);
        target1->scrolls = target1->texts = 0;
        ASSERT_EQ(MoveCursorLines(push.step, 1), 0);
        EXPECT_EQ(view_->cursor_row, push.row) << "the text moved under the cursor";
        MarkViewRefresh(view_, 0x10b0);
        RefreshScreen();
        EXPECT_EQ(Shown(0), push.first_row);
        EXPECT_EQ(target1->scrolls, 1) << push.first_row;
        EXPECT_LT(target1->texts, rows / 2) << "the rows that only moved were drawn again";
        ExpectFreshWindowLooksTheSame(window_, *target1, "cursor_pushed");
    }
}

TEST_F(WindowTop, AttachingWithTheCursorOutsideScrollsBackToTheCursor) {
    GoLine(3, 2, 4);
    MoveWindowTop(window_, 'D', 20);
    RefreshScreen();
    EXPECT_EQ(Shown(0), "line 21 of the text");
    UpdateCursorRow(window_);
    EXPECT_EQ(view_->cursor_row, 2);
    RefreshScreen();
    EXPECT_EQ(Shown(0), "line 1 of the text");
    ExpectFreshWindowLooksTheSame(window_, *target1, "top_back");
}

// After the wheel, the scroll bars or a command scrolled the window, any move of the cursor
// (a step down, a jump to the top, a go-to-line far away, a column change) shows the cursor's
// line at the next refresh: the window follows the cursor again, as a fresh window would show
// it. A cursor still inside the window keeps its place on the screen.
TEST_F(WindowTop, EveryCursorMoveAfterAScrollBringsTheCursorsLineIntoView) {
    const int32_t rows = screen1.visible_rows;
    struct Case {
        const char* name;
        void (*scroll)(WindowRecord*);
        int32_t line, row, column;  // the cursor moved there after the scroll
        const char* first_row;      // what the window shows then
    };
    const Case cases[] = {
        {"wheel, then down", [](WindowRecord* w) { ScrollEditWindowDown(w, 6); }, 4, 3, 4,
         "line 1 of the text"},
        {"thumb, then top", [](WindowRecord* w) { ScrollEditWindowVertically(w, 40); }, 1, 0, 0,
         "line 1 of the text"},
        {"thumb, then far", [](WindowRecord* w) { ScrollEditWindowVertically(w, 5); }, 50, 4, 0,
         "line 46 of the text"},
        {"letter, then column", [](WindowRecord* w) { MoveWindowTop(w, 'D', 30); }, 3, 2, 9,
         "line 1 of the text"},
        {"left edge by macro, then down",
         [](WindowRecord* w) {
             ResolveViewTopLine(w);
             w->current_view->detached_left = 2 * w->edit_screen->character_width;
         },
         4, 3, 4, "ne 1 of the text"},  // the left edge stays: the cursor's column shows
        // Inside the scrolled window: the cursor stays where the screen shows it.
        {"wheel, then a line shown", [](WindowRecord* w) { ScrollEditWindowDown(w, 2); }, 6, 0,
         1, "line 3 of the text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoLine(3, 2, 4);
        view_->left_edge = 0;
        MarkViewRefresh(view_, 0x10b0);
        RefreshScreen();
        ASSERT_FALSE(IsTopDetached(view_));
        c.scroll(window_);
        RefreshScreen();
        ASSERT_TRUE(IsTopDetached(view_));
        // The editing layer moves the cursor and marks what changed; nothing attaches it.
        GoLine(c.line, std::min(c.row, rows - 1), c.column);
        MarkViewRefresh(view_, 0x90);
        RefreshScreen();
        EXPECT_FALSE(IsTopDetached(view_));
        EXPECT_EQ(Shown(0), c.first_row);
        const CursorPlace place = FindCursorInWindow(window_);
        EXPECT_TRUE(place.inside);
        EXPECT_LT(place.row, rows);
        EXPECT_EQ(screen1.cursor_x, place.x);
        EXPECT_EQ(screen1.cursor_y, place.y);
        ExpectFreshWindowLooksTheSame(window_, *target1, "follow_cursor");
        if (HasFailure()) {
            target1->WritePng(::testing::TempDir() + "window_top_follow_failed.png");
            return;
        }
    }
    target1->WritePng(::testing::TempDir() + "window_top_follow.png");
}

// A scroll by itself, and refreshes after it with the cursor where it was, keep the top where
// the scroll put it.
TEST_F(WindowTop, RefreshesAfterAScrollKeepTheTopWhileTheCursorStays) {
    GoLine(3, 2, 4);
    MarkViewRefresh(view_, 0x10b0);
    RefreshScreen();
    ScrollEditWindowDown(window_, 20);
    for (uint32_t bits : {0x80u, 0x1033u, 0xBEu}) {
        MarkViewRefresh(view_, bits);
        RefreshScreen();
        EXPECT_TRUE(IsTopDetached(view_)) << bits;
        EXPECT_EQ(Shown(0), "line 21 of the text") << bits;
    }
}

// The scroll bar leaves the cursor on the partly shown last row; attaching again brings the
// cursor's line whole into view: the cursor keeps the row it had (it is not taken from the
// partly shown row), whatever that row was.
TEST_F(WindowTop, ACursorOnThePartlyShownRowComesBackOnAWholeRow) {
    const int32_t rows = screen1.visible_rows;
    ASSERT_EQ(screen1.row_count, rows + 1);
    for (const int32_t row : {0, rows / 2, rows - 1}) {
        SCOPED_TRACE(row);
        const int32_t line = rows + 10;
        GoLine(line, row, 2);
        MarkViewRefresh(view_, 0x10b0);
        RefreshScreen();
        ScrollEditWindowUp(window_, rows - row);  // the cursor line on the partly shown row
        ASSERT_EQ(Shown(0), "line " + std::to_string(line - rows) + " of the text");
        const CursorPlace before = FindCursorInWindow(window_);
        ASSERT_TRUE(before.inside);
        ASSERT_EQ(before.row, rows);
        UpdateCursorRow(window_);
        EXPECT_FALSE(IsTopDetached(view_));
        EXPECT_EQ(view_->cursor_row, row);
        RefreshScreen();
        EXPECT_EQ(Shown(row), "line " + std::to_string(line) + " of the text");
        EXPECT_EQ(screen1.cursor_y, row * screen1.line_height);
        ExpectFreshWindowLooksTheSame(window_, *target1, "partly_shown_row");
    }
    target1->WritePng(::testing::TempDir() + "window_top_partly_shown_row.png");
}

// A scrolled window's cursor attached at its first row: the cursor stands on the line drawn
// there, whether the cursor was out of sight or still shown on another row than it remembered,
// and the window shows what it showed.
TEST_F(WindowTop, AttachingAtTheFirstRowPutsTheCursorOnTheLineDrawnThere) {
    struct Case {
        int32_t scrolled;
        const char* first_row;
    };
    for (const Case c : {Case{20, "line 21 of the text"}, Case{1, "line 2 of the text"}}) {
        GoLine(3, 2, 4);
        MarkViewRefresh(view_, 0x10b0);
        RefreshScreen();
        MoveWindowTop(window_, 'D', c.scrolled);
        RefreshScreen();
        ASSERT_EQ(Shown(0), c.first_row);
        AttachCursorToFirstRow(window_);
        EXPECT_FALSE(IsTopDetached(view_));
        EXPECT_EQ(view_->cursor_row, 0);
        EXPECT_EQ("line " + std::to_string(LineNumber()) + " of the text", c.first_row);
        // The status line shows the cursor's number, so the view keeps it known.
        EXPECT_EQ(view_->line_number, LineNumber());
        RefreshScreen();
        EXPECT_EQ(Shown(0), c.first_row);
        ExpectFreshWindowLooksTheSame(window_, *target1, "attached_at_first_row");
    }
}

TEST_F(WindowTop, TheLettersMoveTheTopAndStoreItsPoint) {
    struct Case {
        char letter;
        int64_t n;
        int32_t first_line;  // shown in row 0
    } const cases[] = {
        {'L', 30, 30}, {'U', 4, 26}, {'D', -1, 35},  // -1: a page, the visible rows - 1
        {'S', OffsetOfLine(12) + 3, 12}, {'B', 0, 60 - screen1.visible_rows + 1}, {'T', 0, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(MoveWindowTop(window_, c.letter, c.n), 0) << c.letter;
        RefreshScreen();
        EXPECT_EQ(Shown(c.letter == 'T' ? 1 : 0),
                  "line " + std::to_string(c.first_line) + " of the text")
            << c.letter;
    }
    EXPECT_EQ(Shown(0), kTopOfFileText);
    EXPECT_EQ(MoveWindowTop(window_, 'X', 1), kErrInvalidArgument);
    ExpectFreshWindowLooksTheSame(window_, *target1, "top_letters");
}

TEST_F(WindowTop, TheVerticalThumbMovesTheTopByLineOrByScaledBytes) {
    // Line mode: the thumb position is the top line.
    ASSERT_EQ(screen1.vertical_line_mode, 1);
    ScrollEditWindowVertically(window_, 30);
    EXPECT_EQ(Shown(0), "line 30 of the text");
    EXPECT_EQ(refresh.vertical[window_].position, 30);
    ScrollEditWindowVertically(window_, screen1.vertical_range);  // the end: the last page
    EXPECT_EQ(Shown(screen1.visible_rows - 1), "line 60 of the text");

    // Byte mode: 40,000 lines of 25 bytes, no top-of-file line; the factor is 32.
    Options().flag_byte &= uint8_t(~kFlagTopOfFile);
    std::string text;
    for (int32_t n = 0; n < 40000; ++n) {
        char line[32];
        std::snprintf(line, sizeof line, "line %07d of the text\n", n);
        text += line;
    }
    Load(text);
    GoLine(1, 0);
    MarkViewRefresh(view_, 0x103f);
    RefreshScreen();
    ASSERT_EQ(screen1.vertical_line_mode, 0);
    ASSERT_EQ(screen1.vertical_factor, 32);
    ScrollEditWindowVertically(window_, 20000);  // byte 640000: the start of line 25601
    EXPECT_EQ(Shown(0), "line 0025600 of the text");
    EXPECT_EQ(refresh.vertical[window_].position, 640000 / 32);
    ExpectFreshWindowLooksTheSame(window_, *target1, "top_bytes");
    Options().flag_byte |= kFlagTopOfFile;
}

TEST_F(WindowTop, TheHorizontalThumbScrollsWholeColumns) {
    InsertText(2, 0, std::string(60, '-') + "|");
    GoLine(2, 1, 0);
    MarkViewRefresh(view_, 0x3);
    RefreshScreen();
    // The range reaches the widest line's end less a page.
    ASSERT_EQ(screen1.horizontal_range, 61 + 18 - screen1.visible_columns + 2);
    ScrollEditWindowHorizontally(window_, 25);
    EXPECT_TRUE(IsTopDetached(view_));
    EXPECT_EQ(view_->detached_left, 25 * screen1.character_width);
    EXPECT_EQ(Shown(1).substr(0, 40), std::string(35, '-') + "|line");
    EXPECT_EQ(Shown(0), "");  // the top-of-file line is shorter
    ExpectFreshWindowLooksTheSame(window_, *target1, "top_left");
    target1->WritePng(::testing::TempDir() + "window_top_left.png");
}

// The horizontal bar's slider is the visible part of the lines shown: at the end of a long line
// it reaches the bar's right end whatever the line's length (scaled above 32,000 columns), and
// once the long line is out of the window the bar measures the lines shown instead.
TEST_F(WindowTop, TheHorizontalSliderShowsTheVisibleColumnsOfTheLinesShown) {
    const int32_t cell = screen1.character_width;
    struct Case {
        int32_t length;  // of the long line 2
        int32_t factor;  // the bar's scaling
    };
    for (const Case c : {Case{314, 1}, Case{204801, 7}}) {
        SCOPED_TRACE(c.length);
        Load(std::string(20, 'x') + "\n" + std::string(size_t(c.length), '-') + "\n" +
             std::string(30, 'y') + "\n");
        GoLine(2, 1, c.length);  // the end of the long line
        MarkViewRefresh(view_, 0x103f);
        RefreshScreen();
        ASSERT_EQ(refresh.horizontal.count(window_), 1u);
        ScrollBarRange bar = refresh.horizontal[window_];
        EXPECT_EQ(bar.factor, c.factor);
        EXPECT_EQ(bar.position, view_->left_edge / cell / c.factor);
        EXPECT_EQ(bar.page, screen1.visible_columns / c.factor);
        // The slider ends at the bar's end: the last columns of the line are shown.
        EXPECT_GE(bar.position + bar.page, bar.maximum + bar.page - 2);
        EXPECT_LE(bar.position, bar.maximum);

        // The long line scrolled out of the window, the cursor at the start of a short one.
        GoLine(3, 0, 0);
        MarkViewRefresh(view_, 0x10b0);
        RefreshScreen();
        bar = refresh.horizontal[window_];
        EXPECT_EQ(bar.factor, 1);
        EXPECT_EQ(bar.position, 0);
        EXPECT_EQ(bar.page, screen1.visible_columns);
        EXPECT_EQ(bar.maximum, std::max(30 - screen1.visible_columns + 2, 0));
    }
}

// A tab past the last column where tabs expand (256 by default) is one column, drawn as a
// blank: never a stand-in glyph.
TEST_F(WindowTop, ATabPastTheLastExpandingColumnShowsAsABlank) {
    InsertText(2, 0, std::string(256, 'a') + "\tx");
    GoLine(2, 1, 258);  // on the "l" after the x
    MarkViewRefresh(view_, 0x10b3);
    RefreshScreen();
    const std::string row = Shown(1);
    EXPECT_EQ(row.find('?'), std::string::npos) << row;
    EXPECT_EQ(row.substr(row.size() - 5), "a xli") << row;  // the tab a blank, one column
    EXPECT_EQ(screen1.cursor_x, (258 - view_->left_edge / screen1.character_width) *
                                        screen1.character_width +
                                    screen1.text_margin);
    ExpectFreshWindowLooksTheSame(window_, *target1, "tab_past_limit");
    target1->WritePng(::testing::TempDir() + "window_top_tab_past_limit.png");
}

TEST_F(WindowTop, AfterRandomScrollsEditsAndMovesBothWindowsShowWhatFreshWindowsShow) {
    std::mt19937 rng(213);
    for (int step = 0; step < 60; ++step) {
        const int32_t line = 1 + int32_t(rng() % 55);
        switch (rng() % 7) {
            case 0:
                ScrollEditWindowDown(window_, 1 + int32_t(rng() % 12));
                break;
            case 1:
                ScrollEditWindowUp(window_, 1 + int32_t(rng() % 12));
                break;
            case 2:
                ScrollEditWindowVertically(window_, int32_t(rng() % 60));
                break;
            case 3:
                InsertText(line, int32_t(rng() % 8), rng() % 2 ? "word " : "\t");
                MarkViewRefresh(view_, 0x3);
                break;
            case 4:
                DeleteText(line, 0, 1 + int32_t(rng() % 3));
                MarkViewRefresh(view_, 0x3);
                break;
            default:
                UpdateCursorRow(window_);
                GoLine(line, std::min(int32_t(rng() % 10), line - 1), int32_t(rng() % 30));
                MarkViewRefresh(view_, 0x10b0);
                break;
        }
        RefreshScreen();
        ASSERT_EQ(buffer_->refresh_flags, 0u);
        ExpectFreshWindowLooksTheSame(window_, *target1, "top_random");
        ExpectFreshWindowLooksTheSame(second, *target2, "top_random_second");
        if (HasFailure()) return;
    }
    target1->WritePng(::testing::TempDir() + "window_top_random.png");
}

TEST_F(WindowTop, NoBarIsSentWhileAThumbIsDraggedAndTheEndOfTheScrollSendsThem) {
    refresh.vertical.clear();
    screen1.scroll_tracking = 1;
    ScrollEditWindowVertically(window_, 20);
    ASSERT_EQ(refresh.vertical.count(window_), 1u);  // the thumb's own position, echoed
    EXPECT_EQ(refresh.vertical[window_].position, 20);
    refresh.vertical.clear();
    ScrollEditWindowDown(window_, 3);
    EXPECT_EQ(refresh.vertical.count(window_), 0u) << "the thumb is still being dragged";
    EXPECT_EQ(Shown(0), "line 23 of the text");
    EndScrollEditWindow(window_);
    EXPECT_EQ(screen1.scroll_tracking, 0);
    ASSERT_EQ(refresh.vertical.count(window_), 1u);
    EXPECT_EQ(refresh.vertical[window_].position, 23);
}

TEST_F(WindowTop, Builtin213ReportsTheTopPointAndMovesTheTop) {
    ScrollEditWindowDown(window_, 5);
    ASSERT_EQ(WindowTopBuiltin(&vm, 0), 0);
    EXPECT_EQ(Pop(), std::to_string(OffsetOfLine(6)) + " 0");
    Push("l");
    ASSERT_EQ(PushInt(&vm, 20), 0);
    ASSERT_EQ(WindowTopBuiltin(&vm, 2), 0);
    EXPECT_EQ(Pop(), "");
    ASSERT_EQ(WindowTopBuiltin(&vm, 0), 0);
    EXPECT_EQ(Pop(), std::to_string(OffsetOfLine(20)) + " 0");
    Push("S");  // 'S' needs a count
    EXPECT_EQ(WindowTopBuiltin(&vm, 1), kErrInvalidArgument);
    Push("Q");
    EXPECT_EQ(WindowTopBuiltin(&vm, 1), kErrInvalidArgument);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrInvalidArgument, kErrInvalidArgument}));
}

TEST_F(WindowTop, Builtin249PutsTheViewAtAPixelPosition) {
    GoLine(12, 0, 4);
    const int32_t pitch = screen1.line_height;
    ASSERT_GT(pitch, 0);
    struct Case {
        int32_t x, y, left, row;
    } cases[] = {
        {30, 2 * pitch + pitch / 2, 30, 2},
        {-5, 0, 0, 0},
        {0, 1000 * pitch, 0, screen1.visible_rows - 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(PushInt(&vm, c.x), 0);
        ASSERT_EQ(PushInt(&vm, c.y), 0);
        ASSERT_EQ(ViewPixelPositionBuiltin(&vm), 0);
        EXPECT_EQ(view_->left_edge, c.left) << c.x;
        EXPECT_EQ(view_->cursor_row, c.row) << c.y;
    }
    window_->current_view = nullptr;
    ASSERT_EQ(PushInt(&vm, 0), 0);
    ASSERT_EQ(PushInt(&vm, 0), 0);
    EXPECT_EQ(ViewPixelPositionBuiltin(&vm), kErrNotAllowedOnObject);
    window_->current_view = view_;
    EXPECT_EQ(halts, std::vector<int32_t>{kErrNotAllowedOnObject});
}

// Built-in 138: a text box keeps its own cursor in view; another window without a view halts.
TEST_F(WindowTop, MakingTheCursorVisibleInATextBoxOrAWindowWithoutAView) {
    window_->current_view = nullptr;
    const int32_t type = window_->object_type;
    window_->object_type = kTypeTextBox;
    EXPECT_EQ(MakeCursorVisibleBuiltin(&vm), 0);
    window_->object_type = type;
    EXPECT_EQ(MakeCursorVisibleBuiltin(&vm), kErrNotAllowedOnObject);
    window_->current_view = view_;
    EXPECT_EQ(halts, std::vector<int32_t>{kErrNotAllowedOnObject});
}

TEST_F(WindowTop, ACursorOnAHiddenLineMovesToTheNearestVisibleLine) {
    for (int32_t n = 3; n <= 4; ++n) SetFlags(n, kLineHidden);
    GoLine(4, 3);
    MoveCursorOffHiddenLine(window_);
    EXPECT_EQ(LineNumber(), 2);
    EXPECT_NE(view_->refresh_flags & 0x90, 0u);

    for (int32_t n = 1; n <= 2; ++n) SetFlags(n, kLineHidden);
    GoLine(3, 0);
    MoveCursorOffHiddenLine(window_);
    EXPECT_EQ(LineNumber(), 0) << "the top-of-file line shows";
    Options().flag_byte &= uint8_t(~kFlagTopOfFile);
    GoLine(3, 0);
    MoveCursorOffHiddenLine(window_);
    EXPECT_EQ(LineNumber(), 5);
    Options().flag_byte |= kFlagTopOfFile;
}

}  // namespace

namespace {

// A host that records the MDI arrangement callbacks it supplies, and allows arranging while
// `allows` is set.
class ArrangingHost : public TestRefreshHost {
  public:
    bool AllowsMdiArrangement(WindowRecord*) override { return allows; }
    bool TileMdiChildren(uint32_t letters, int32_t argument) override {
        calls.push_back("tile " + std::to_string(letters) + " " + std::to_string(argument));
        return supplies;
    }
    bool CascadeMdiChildren(int32_t argument) override {
        calls.push_back("cascade " + std::to_string(argument));
        return supplies;
    }
    bool ArrangeMdiIcons(int32_t argument) override {
        calls.push_back("icons " + std::to_string(argument));
        return supplies;
    }
    void GroupMdiChildren(bool numbered) override {
        calls.push_back(numbered ? "group numbered" : "group");
    }
    bool supplies = true;
    bool allows = true;
    std::vector<std::string> calls;
};

TEST_F(WindowTop, TheMdiBuiltinsCallTheHostAndRegroupAsTheyMay) {
    ArrangingHost arranging;
    ScopedRefreshHost scope(&arranging);
    Push("H");
    ASSERT_EQ(TileWindowsBuiltin(&vm, 1), 0);
    ASSERT_EQ(CascadeWindowsBuiltin(&vm, 0), 0);
    ASSERT_EQ(ArrangeIconsBuiltin(&vm), 0);
    arranging.supplies = false;
    ASSERT_EQ(TileWindowsBuiltin(&vm, 0), 0);
    ASSERT_EQ(CascadeWindowsBuiltin(&vm, 0), 0);
    EXPECT_EQ(arranging.calls,
              (std::vector<std::string>{"tile 2 3", "group", "cascade 3", "group numbered",
                                        "icons 3", "tile 0 3", "group", "cascade 3"}));
    arranging.allows = false;
    EXPECT_EQ(ArrangeIconsBuiltin(&vm), kErrNotAllowedOnObject);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrNotAllowedOnObject}));
}

TEST_F(WindowTop, TheApiSlotsReachTheDisplayOnceItsExportsAreInstalled) {
    char out[64] = {};
    int length = 0;
    EXPECT_EQ(ApiBufferNameToCaption(0, out, sizeof out, 0, &length), kErrNotAllowedOnObject);
    InstallDisplayExports();
    ASSERT_EQ(ApiBufferNameToCaption(0, out, sizeof out, 0, &length), 0);
    EXPECT_EQ(length, int(std::strlen(out)) + 1);
    MarkViewRefresh(view_, 0x3);
    EXPECT_EQ(ApiRefresh(0, 'w'), 0);  // no cycle
    EXPECT_NE(buffer_->refresh_flags & 0x3, 0u);
    EXPECT_EQ(ApiRefresh(0, 'A'), 0);
    EXPECT_EQ(buffer_->refresh_flags, 0u);
    SetDisplayExports({});
}

}  // namespace

}  // namespace desktop
