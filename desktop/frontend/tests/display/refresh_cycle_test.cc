/*
 * Runs refresh cycles over a buffer shown in two windows and checks what gets drawn and which
 * pending bits remain. The usual path is to move the cursor or edit, mark the view with refresh
 * bits, call RefreshScreen, and compare a window's target with that of a fresh window. ShowBoth
 * paints first where a test needs a baseline, so later drawing can be told apart by the targets'
 * text counts. The remaining tests follow messages and the start banner to the message line, check
 * cursor, colors and line numbers, and work out scroll bar ranges.
 */
#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/testing/refresh_cycle_testing.h"

#include <map>
#include <random>
#include <string>
#include <vector>

#include "builtin_font_host.h"
#include "common/error_codes.h"
#include "engine/display/painting/color_sets.h"
#include "engine/display/testing/color_sets_testing.h"
#include "engine/display/painting/compare_paint.h"
#include "engine/display/rows/view_scroll.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/screen_line_image.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/settings/default_options.h"
#include "engine/macro/builtins/installed/refresh_cell.h"
#include "engine/macro/tests/view_values_fixture.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_reading.h"
#include "refresh_fixture.h"
#include "winsys_paint_target.h"

namespace desktop {

namespace {

TEST_F(RefreshCycle, ABufferInTwoWindowsRepaintsBothAndClearsItsBitsOnce) {
    ShowBoth();
    ASSERT_GT(target1->texts, 0);
    ASSERT_GT(target2->texts, 0);
    ExpectFreshWindowLooksTheSame(window_, *target1, "refresh_first");
    // Taken after the first paint, so any growth comes from the cycle below.
    const int before1 = target1->texts, before2 = target2->texts;

    GoLine(3, 2, 5);
    InsertText(3, 5, "TYPED ");
    MarkViewRefresh(view_, 0x1 | 0x40);
    RefreshScreen();
    EXPECT_GT(target1->texts, before1);
    EXPECT_GT(target2->texts, before2);  // the other window shows line 3 too
    EXPECT_EQ(buffer_->refresh_flags, 0u);
    EXPECT_EQ(view_->refresh_flags, 0u);
    ExpectFreshWindowLooksTheSame(window_, *target1, "refresh_first");
    ExpectFreshWindowLooksTheSame(second, *target2, "refresh_second");
    target2->WritePng(::testing::TempDir() + "refresh_two_windows.png");

    // Nothing pending: nothing is drawn.
    const int after1 = target1->texts;
    RefreshScreen();
    EXPECT_EQ(target1->texts, after1);
}

TEST_F(RefreshCycle, AWindowWithARepaintPendingKeepsItsBuffersBitsForTheNextCycle) {
    ShowBoth();
    InsertText(1, 0, "new ");
    // A window with a repaint pending is passed over by the cycle. The bits must then survive in
    // the buffer, or the inserted text would never be painted.
    window_->repaint_pending = 1;
    MarkViewRefresh(view_, 0x3);
    const int before = target1->texts;
    RefreshScreen();
    EXPECT_EQ(target1->texts, before);
    EXPECT_EQ(buffer_->refresh_flags & 0x3, 0x3u);
    EXPECT_NE(buffer_->refresh_flags & kRefreshDeferred, 0u);
    EXPECT_EQ(buffer_->refresh_flags & kRefreshDone, 0u);

    // Nothing is marked again here: the bits kept from the skipped cycle alone must bring the edit
    // onto the screen.
    window_->repaint_pending = 0;
    RefreshScreen();
    EXPECT_GT(target1->texts, before);
    EXPECT_EQ(buffer_->refresh_flags, 0u);
    ExpectFreshWindowLooksTheSame(window_, *target1, "refresh_deferred");
}

TEST_F(RefreshCycle, TheCycleClearsTheStatusBitsOfTheGlobalWordAfterTellingTheStatusLine) {
    MarkViewRefresh(view_, 0x3f);
    SetGlobalRefreshBits(0x30000);
    RefreshScreen();
    ASSERT_FALSE(refresh.global_words.empty());
    // The word handed to the status line holds the view's bits 0x3f together with the global
    // 0x30000, so it must be passed on before the clearing checked next.
    EXPECT_EQ(refresh.global_words.back() & 0x3003f, 0x3003fu);
    EXPECT_EQ(GlobalRefreshFlags() & kRefreshStatusBits, 0u);
}

TEST_F(RefreshCycle, AMessageShownByTheEditorReachesTheMessageLineOnce) {
    NXMESSAGE("saved");
    RefreshScreen();
    EXPECT_EQ(refresh.messages, (std::vector<std::string>{"saved"}))
        << "the cycle's clearing of the status bits must not drop a waiting message";
    EXPECT_EQ(GlobalRefreshFlags() & kRefreshMessage, 0u);
    EXPECT_EQ(MessageLine().clearable, 1);
    // The second cycle must not deliver the same message again, so the count stays at one.
    RefreshScreen();
    EXPECT_EQ(refresh.messages.size(), 1u);
    // An error status waiting for the line shows its text.
    RecordPendingError(kErrInvalidArgument);
    MessageLine().pending_status = kErrInvalidArgument;
    SetGlobalRefreshBits(kRefreshMessage);
    RefreshScreen();
    ASSERT_EQ(refresh.messages.size(), 2u);
    EXPECT_EQ(refresh.messages.back(), "Invalid argument");
    // Shown directly, without a cycle; the 600 characters are cut to the line's limit.
    DisplayMessageText(std::string(600, 'x'));
    EXPECT_EQ(refresh.messages.back().size(), kMessageLineLimit);
}

TEST_F(RefreshCycle, TheStartBannerShowsOnceAtTheOutermostLevelAndNeverWhenQuiet) {
    ForgetStartBanner();
    RefreshScreen();  // a macro runs: not yet
    EXPECT_TRUE(refresh.messages.empty());
    refresh.outermost = true;
    RefreshScreen();
    ASSERT_EQ(refresh.messages.size(), 1u);
    // It tells a new user how to reach the menus, the help and the command line.
    for (const char* key : {"F10", "Alt", "F1 ", "Esc"})
        EXPECT_NE(refresh.messages[0].find(key), std::string::npos) << key;
    EXPECT_EQ(refresh.command_line_hidden, 1);
    RefreshScreen();
    EXPECT_EQ(refresh.messages.size(), 1u);
    // The banner is made due again first. Otherwise the unchanged count would prove nothing about
    // quiet_start.
    ForgetStartBanner();
    Options().quiet_start = 1;
    RefreshScreen();
    EXPECT_EQ(refresh.messages.size(), 1u);
    Options().quiet_start = 0;
}

// What the start said itself (a file named that could not be opened, and why) is not covered by
// the banner: the banner only fills an empty message line, and is handled all the same.
TEST_F(RefreshCycle, TheStartBannerLeavesAMessageOfTheStartStanding) {
    constexpr std::string_view kSaid = "Unable to edit notes.txt: Access denied";
    // One round has a recorded error waiting, the other a plain message; either must keep the
    // banner off the line.
    for (const bool pending_error : {false, true}) {
        ForgetStartBanner();
        refresh.messages.clear();
        ClearMessageLine();
        if (pending_error) {
            RecordPendingError(kErrAccessDenied);
        } else {
            NXMESSAGE(std::string(kSaid).c_str());
        }
        refresh.outermost = true;
        RefreshScreen();
        ASSERT_FALSE(refresh.messages.empty()) << pending_error;
        EXPECT_EQ(refresh.messages.back(), pending_error ? "Access denied" : kSaid);
        EXPECT_EQ(refresh.command_line_hidden, 0) << pending_error;
        // Handled: a later refresh with an empty line shows no banner either.
        ClearMessageLine();
        // Only messages added from here on are examined, since the earlier ones are this round's
        // own.
        const size_t shown = refresh.messages.size();
        RefreshScreen();
        // No new message at all passes too; what must not appear is one that starts with the
        // banner's prefix.
        for (size_t i = shown; i < refresh.messages.size(); ++i)
            EXPECT_NE(refresh.messages[i].rfind("Norvex:", 0), 0u);
    }
}

TEST_F(RefreshCycle, AfterRandomEditsTheWindowShowsWhatAFreshWindowShows) {
    ShowBoth();
    RandomEdits edits;
    edits.seed = 38;
    edits.steps = 60;
    // The tab matters in this mix: its shown width depends on the column where it lands, so an
    // edit before it can shift the rest of the row unevenly.
    edits.pieces = {"x", "word ", "\t", "longer text here "};
    edits.lines = 40;
    edits.insert_columns = 10;
    edits.delete_columns = 5;
    edits.cursor_columns = 60;
    edits.png = "refresh_random";
    ExpectRandomEditsShowAsFresh(edits);
}

// Moving the free end of an extending selection (further, back past its anchor, along a line)
// repaints the rows it covers in both windows of the buffer, as fresh windows show them.
TEST_F(RefreshCycle, MovingTheEndOfAnExtendingSelectionRepaintsTheRowsItCovers) {
    ShowBoth();
    GoLine(5, 4, 2);
    ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
    struct End {
        int32_t line, column;
    };
    // The window's top line stays line 1: only the selection changes what the rows show.
    for (const End& end : {End{8, 3}, End{10, 1}, End{9, 6}, End{3, 4}, End{3, 9}, End{6, 0}}) {
        GoLine(end.line, end.line - 1, end.column);
        ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
        RefreshScreen();
        ExpectFreshWindowLooksTheSame(window_, *target1, "refresh_extend");
        ExpectFreshWindowLooksTheSame(second, *target2, "refresh_extend_second");
        // Stops at the first bad end, because later paints build on the rows already shown.
        if (HasFailure()) FAIL() << "the end at line " << end.line << " column " << end.column;
    }
}

TEST_F(RefreshCycle, TheCursorPastTheLastColumnScrollsByOneColumnOrCentresWithStyleC) {
    // The window shows `columns` whole columns: columns - 1 is the last one.
    const int32_t columns = screen1.visible_columns;
    struct Case {
        char style;
        int32_t column;
        int32_t left_before;
        int32_t left_after;
    };
    // With 40 visible columns, a cursor at column 40 moves the left column to 1 in style S and to
    // 41 - 20 = 21 in style C. Going left, style S puts the cursor in the first column, while
    // style C goes half a window before it, but not below 0: column 3 gives 0, column 30 gives 10.
    const Case cases[] = {
        {'S', columns - 1, 0, 0},
        {'C', columns - 1, 0, 0},  // the last whole column needs no scroll in either style
        {'S', columns, 0, 1},
        {'C', columns, 0, columns + 1 - columns / 2},
        {'S', 3, 10, 3},
        {'C', 3, 10, 0},
        {'C', 30, 40, 30 - columns / 2 > 0 ? 30 - columns / 2 : 0},
    };
    for (const Case& c : cases) {
        Scrolling().style = c.style;
        view_->column = c.column;
        // The left edge is kept in pixels, so the table's columns are multiplied by the character
        // width.
        view_->left_edge = c.left_before * screen1.character_width;
        // Cleared for each case, so that the bits checked at the end come from this call alone.
        view_->refresh_flags = 0;
        int32_t x = -1;
        ScrollCursorIntoView(window_, &x);
        EXPECT_EQ(view_->left_edge, c.left_after * screen1.character_width)
            << c.style << " " << c.column;
        // x is relative to the window: in the case that scrolls left to column 3 in style S, it
        // equals the text margin.
        EXPECT_EQ(x, (c.column - c.left_after) * screen1.character_width + screen1.text_margin);
        EXPECT_EQ((view_->refresh_flags & 0x1080) != 0, c.left_before != c.left_after);
    }
}

TEST_F(RefreshCycle, TheFocusedWindowGetsItsCursorAtTheCursorCell) {
    ShowBoth();
    refresh.focus = window_;
    GoLine(5, 4, 7);
    MarkViewRefresh(view_, 0x10b0);
    RefreshScreen();
    EXPECT_EQ(screen1.cursor_x, 7 * screen1.character_width + screen1.text_margin);
    EXPECT_EQ(screen1.cursor_y, 4 * screen1.line_height);
}

TEST_F(RefreshCycle, AWindowWhoseCursorIsHiddenGetsNoCursor) {
    ShowBoth();
    refresh.focus = window_;
    window_->cursor_hidden = 1;
    // Set to a value no cursor cell has, so that any placing of the cursor by the cycle would
    // show.
    screen1.cursor_x = screen1.cursor_y = -1;
    GoLine(5, 4, 7);
    MarkViewRefresh(view_, 0x10b0);
    RefreshScreen();
    window_->cursor_hidden = 0;
    EXPECT_EQ(screen1.cursor_x, -1);
    EXPECT_EQ(screen1.cursor_y, -1);
}

TEST_F(RefreshCycle, WithoutTheFocusOnlyTheHostsCurrentChildMarksItsCursorCell) {
    const uint8_t saved_flags = Options().flag_byte;
    Options().flag_byte |= kFlagCursorColor;
    // This host record is local to the test, so both windows must drop their pointers to it before
    // the test returns.
    WindowRecord frame{};
    window_->host_mdi_frame = &frame;
    second->host_mdi_frame = &frame;
    // Counts cells in the cursor cell color in the rows kept from the last paint, so it sees what
    // was drawn, not what is planned.
    auto marked_cells = [](const EditScreen& s) {
        int32_t n = 0;
        for (int32_t r = 0; r < s.row_count; ++r) {
            const ScreenLine& line = s.previous_rows.get()[r];
            for (int32_t c = 0; c < line.count; ++c) n += line.colors[c] == kColorCursorCell;
        }
        return n;
    };
    refresh.focus = nullptr;
    frame.active_child = window_;
    GoLine(5, 4, 7);
    MarkViewRefresh(view_, 0x10b1);
    RefreshScreen();
    EXPECT_EQ(marked_cells(screen1), 1);
    EXPECT_EQ(marked_cells(screen2), 0) << "not its host's current child";
    // Only the host's current child changes. Marking the one view repaints both windows, as they
    // share the buffer, so the mark has to leave the first and appear in the second.
    frame.active_child = second;
    MarkViewRefresh(view_, 0x10b1);
    RefreshScreen();
    EXPECT_EQ(marked_cells(screen1), 0);
    EXPECT_EQ(marked_cells(screen2), 1);
    window_->host_mdi_frame = nullptr;
    second->host_mdi_frame = nullptr;
    Options().flag_byte = saved_flags;
}

TEST_F(RefreshCycle, AWindowOfTheOtherColorSetPaintsWithTheAlternates) {
    constexpr int32_t kYellow = 0x80FFFF;
    // The alternate of a color sits at its own index plus kEmbeddedColorOffset; only the text
    // color is changed here.
    SetColorEntry(kColorText + kEmbeddedColorOffset, 0x000000, kYellow, 0);
    screen2.color_set = 1;
    ShowBoth();
    // The same text, on another background.
    EXPECT_FALSE(target1->surface() == target2->surface());
    target2->WritePng(::testing::TempDir() + "refresh_colour_set.png");

    // Reads the ordinary text index, so a different answer shows that the color set in force has
    // changed what that index means.
    auto text_background = [] {
        int32_t foreground = 0, background = 0, font = 0;
        GetColorEntry(kColorText, &foreground, &background, &font);
        return background;
    };
    MarkViewRefresh(view_, 0x1);
    // Painting a window puts its color set in force, and it stays so afterwards. The next window
    // must therefore switch back to its own set, as the second repaint checks.
    RepaintEditWindow(second, false);
    EXPECT_EQ(ColorSetInForce(), 1);
    EXPECT_EQ(text_background(), kYellow);
    RepaintEditWindow(window_, false);
    EXPECT_EQ(ColorSetInForce(), 0);
    EXPECT_EQ(text_background(), 0xFFFFFF);
}

TEST_F(RefreshCycle, AWindowShowingLineNumbersLearnsTheCursorsLineNumber) {
    buffer_->setting_byte_182 = 3;
    GoLine(7, 3);
    // Starts from a value that is no line number, so the 7 below can only come from the refresh.
    view_->line_number = -1;
    MarkViewRefresh(view_, 0x1);
    RefreshScreen();
    EXPECT_EQ(view_->line_number, 7);
    EXPECT_EQ(screen1.line_number_width, 4) << "three digits and the colon";
    ExpectFreshWindowLooksTheSame(window_, *target1, "refresh_numbers");
    target1->WritePng(::testing::TempDir() + "refresh_line_numbers.png");
}

TEST_F(RefreshCycle, TheLineNumberColumnFollowsTheBuffersDigitsAndKeepsAWidenedColumn) {
    // Each call is a full cycle after a change to the digit setting; the column's width is settled
    // during the cycle, not when the setting is written.
    auto refresh_text = [&] {
        MarkViewRefresh(view_, 0x1);
        RefreshScreen();
    };
    buffer_->setting_byte_182 = 4;
    refresh_text();
    // Four digits and the colon.
    EXPECT_EQ(screen1.line_number_width, 5);
    EXPECT_EQ(screen2.line_number_width, 5) << "every window of the buffer";
    // One digit cannot show line 10: the rows widen the column, and the next refreshes keep
    // that width instead of narrowing it again.
    buffer_->setting_byte_182 = 1;
    refresh_text();
    EXPECT_EQ(screen1.line_number_width, 3);
    // The margin is compared as well, because a column that narrowed and widened again would move
    // the text.
    const int32_t margin = screen1.text_margin;
    refresh_text();
    EXPECT_EQ(screen1.line_number_width, 3);
    EXPECT_EQ(screen1.text_margin, margin);
    ExpectFreshWindowLooksTheSame(window_, *target1, "refresh_widened_numbers");
    buffer_->setting_byte_182 = 0;
    refresh_text();
    EXPECT_EQ(screen1.line_number_width, 0) << "no digits: no column";
    ExpectFreshWindowLooksTheSame(window_, *target1, "refresh_no_numbers");
}

TEST(ScrollBars, AMillionByteBufferGetsAByteModeBarScaledBelowTheLimit) {
    // 40 rows, no top-of-file line: the range is the byte count less 39, scaled by 32.
    const ScrollBarRange r = ByteModeScrollBar(0, 1000000, 40, 0);
    EXPECT_EQ(r.factor, 32);
    EXPECT_EQ(r.maximum, (1000000 - 39) / 32 + 1);
    EXPECT_LE(r.maximum, kScrollRangeLimit);
    EXPECT_EQ(ByteModeScrollBar(640000, 1000000, 40, 0).position, 20000);
    // The top-of-file line counts as one byte before the first.
    EXPECT_EQ(ByteModeScrollBar(0, 5000, 40, 1).maximum, 5000 + 1 - 40 + 1);
    EXPECT_EQ(ScaleScrollRange(32000).factor, 1);
    EXPECT_EQ(ScaleScrollRange(32001).factor, 2);
}

TEST_F(RefreshCycle, TheVerticalBarCountsBytesInAMillionByteBufferAndLinesInASmallOne) {
    // Without the top-of-file line the byte positions need no extra one, which keeps the sums
    // below plain.
    Options().flag_byte &= uint8_t(~kFlagTopOfFile);
    // 40,000 lines of 25 bytes in a window of 40 rows.
    std::string text;
    text.reserve(1000000);
    for (int32_t n = 0; n < 40000; ++n) {
        char line[32];
        std::snprintf(line, sizeof line, "line %07d of the text\n", n);
        text += line;
    }
    ASSERT_EQ(text.size(), 1000000u);
    Load(text);
    host.client = {320, 16 * 40, 0};
    // The geometry was worked out for the old client size, so the screen is freed and set up again
    // to get its 40 rows.
    FreeEditScreen(&screen1);
    Init(&screen1, window_);
    ASSERT_EQ(screen1.visible_rows, 40);
    // Row 0 makes the cursor's line the top line, so the bar's position comes from that line's
    // first byte.
    GoLine(25601, 0);  // its first byte: 25600 * 25 = 640000
    ScrollBarRange r;
    bool line_mode = true;
    ASSERT_TRUE(VerticalScrollBarOf(window_, &r, &line_mode));
    EXPECT_FALSE(line_mode);
    EXPECT_EQ(r.factor, 32);
    EXPECT_EQ(r.maximum, (1000000 - 39) / 32 + 1);
    EXPECT_EQ(r.position, 640000 / 32);

    // A small buffer counts lines; the top is the line the cursor row lies below.
    Load(text.substr(0, 25 * 300));
    GoLine(120, 20);
    ASSERT_TRUE(VerticalScrollBarOf(window_, &r, &line_mode));
    EXPECT_TRUE(line_mode);
    EXPECT_EQ(r.minimum, 1);
    EXPECT_EQ(r.position, 100);
    EXPECT_EQ(r.maximum, 300 - 40 + 1);
}

TEST(ScrollBars, LineModeIsForSmallBuffersHiddenLinesOrFewKnownLines) {
    // Line mode follows from any one of three things: fewer than 8000 bytes, hidden lines, or a
    // last line number below 32000. A last line of -1 does not count as a low number, as the
    // second case shows.
    struct Case {
        int64_t size;
        bool hidden;
        int32_t last_line;
        bool line_mode;
    } const cases[] = {
        {7999, false, -1, true},   {8000, false, -1, false}, {8000, true, -1, true},
        {1000000, false, 31999, true}, {1000000, false, 32000, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UsesLineScrollMode(c.size, c.hidden, c.last_line), c.line_mode) << c.size;
    }
    const ScrollBarRange r = LineModeScrollBar(5, 100, 40, false);
    EXPECT_EQ(r.minimum, 1);
    EXPECT_EQ(r.maximum, 61);
    EXPECT_EQ(r.position, 5);
    EXPECT_EQ(LineModeScrollBar(90, 100, 40, true).maximum, 90);
}

TEST_F(RefreshCycle, Builtin205TakesItsLetterInEitherCaseAndHaltsOnOthers) {
    InstallRefreshBuiltin();
    ShowBoth();
    MarkViewRefresh(view_, 0x3);
    Push("w");  // no cycle
    // The letter is accepted, hence 0, but the pending bits stay because no cycle runs.
    ASSERT_EQ(RefreshBuiltin(&vm, 1), 0);
    EXPECT_EQ(buffer_->refresh_flags & 0x3, 0x3u);
    ASSERT_EQ(RefreshBuiltin(&vm, 0), 0);  // 'A': the cycle runs
    EXPECT_EQ(buffer_->refresh_flags, 0u);
    // "r" records the window as invalidated, and the list must hold just that one window.
    Push("r");
    ASSERT_EQ(RefreshBuiltin(&vm, 1), 0);
    EXPECT_EQ(refresh.invalidated, (std::vector<WindowRecord*>{window_}));
    Push("X");
    // A wrong letter shows up twice: as the returned error and as a halt with the same code.
    EXPECT_EQ(RefreshBuiltin(&vm, 1), kErrInvalidArgument);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrInvalidArgument}));
    SetRefreshRequest(nullptr);
}

TEST_F(RefreshCycle, NxRefreshOfAnUnknownWindowDoesNothing) {
    MarkViewRefresh(view_, 0x3);
    NXREFRESH(9999, 'A');
    EXPECT_EQ(buffer_->refresh_flags & 0x3, 0x3u);
    // Window 0 does run a cycle, unlike the unknown number before it, so the bits left pending
    // above are now cleared.
    NXREFRESH(0, 'F');
    EXPECT_EQ(buffer_->refresh_flags, 0u);
}

}  // namespace

TEST_F(RefreshCycle, AMarginMarkOpensThePictureColumnAndShowsItsPicture) {
    constexpr int32_t kMark = 9;
    host.pictures[kMark] = {24, 12};
    refresh.pictures = {kMark, kMark, 0, 0};
    GoLine(5, 2);
    ShowBoth();
    const int32_t plain_margin = screen1.text_margin;
    EXPECT_EQ(screen1.picture_width, 0);
    {
        // The inner scope ends the edit before the refresh reads the buffer.
        BufferEdit edit(buffer_);
        ASSERT_EQ(SetLineFlagBits(edit.edit(), Line(4), 0, kLineMarginMark, 0), 0);
    }
    MarkViewRefresh(view_, 0x1);
    RefreshScreen();
    // The column is half the picture strip and 3 pixels wide; the marked line's row shows it.
    EXPECT_EQ(screen1.text_margin, plain_margin + 24 / 2 + 3);
    EXPECT_EQ(screen1.picture_width, 12);
    EXPECT_EQ(screen1.new_rows.get()[1].picture, kMark);
    // Adding 6 to both coordinates aims at the centre of the 12 by 12 picture cell.
    const int32_t y = RowTop(screen1, 1) + screen1.picture_y_offset + 6;
    const int32_t x = screen1.picture_column_x + 6;
    // The surface counts its rows from the opposite edge to the screen's y, so y is mirrored.
    EXPECT_EQ(target1->surface().Get(x, screen1.height - 1 - y) & 0xFFFFFF,
              uint32_t(WinsysPaintTarget::TestPictureColor(kMark)));
    target1->WritePng(::testing::TempDir() + "refresh_margin_picture.png");
    // The last mark goes: so does the column.
    {
        BufferEdit edit(buffer_);
        // The last two arguments are the bits to set and the bits to clear; compared with the
        // first call they are swapped.
        ASSERT_EQ(SetLineFlagBits(edit.edit(), Line(4), 0, 0, kLineMarginMark), 0);
    }
    MarkViewRefresh(view_, 0x1);
    RefreshScreen();
    EXPECT_EQ(screen1.text_margin, plain_margin);
    EXPECT_EQ(screen1.picture_width, 0);
    ExpectFreshWindowLooksTheSame(window_, *target1, "refresh_margin_unmarked");
}

}  // namespace desktop
