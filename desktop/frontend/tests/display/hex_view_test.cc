/*
 * Tests the hex display of a window by driving the cursor, selection, scrolling and refresh code
 * and then reading back the rows the screen kept. SetUp builds a fresh screen and drawing target,
 * ShowHex loads a text and switches its buffer to hex, and GoOffset moves the cursor and redraws.
 * The small readers then look at the text, offsets and colors of the last refresh, so a change has
 * to be refreshed before it can be checked. Columns 0 to 35 of a row hold four groups of eight
 * digits, each followed by a blank, and columns 36 to 51 hold the sixteen characters.
 */
#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/rows/hex_view.h"

#include <random>
#include <string>

#include "engine/display/refresh/scroll_messages.h"
#include "engine/display/testing/scroll_messages_testing.h"
#include "engine/display/rows/window_top.h"
#include "engine/editing/cursor/view_points.h"
#include "refresh_fixture.h"

namespace desktop {

namespace {

// The first window, 640 pixels wide, showing its buffer in hex mode with four groups a row.
class HexView : public RefreshCycle {
  protected:
    void SetUp() override {
        RefreshCycle::SetUp();
        host.client = {640, 16 * 10, 0};
        window_->edit_screen = nullptr;
        FreeEditScreen(&screen1);
        Init(&screen1, window_);
        // Built after Init because it takes its size from screen1. The refresh state gets a raw
        // pointer, and the fixture keeps ownership.
        target1 = std::make_unique<CountingTarget>(screen1.width, screen1.height);
        refresh.targets[window_] = target1.get();
        window_->text_rows = screen1.visible_rows;
        // The cursor cell of an unfocused window would differ from a fresh window's rows.
        Options().flag_byte = uint8_t(Options().flag_byte & ~kFlagCursorColor);
    }
    void ShowHex(const std::string& text) {
        Load(text);
        buffer_->hex_view = 1;
        GoLine(1, 0, 0);
        ShowBoth();
    }
    std::string Text(int32_t row) {
        const ScreenLine& line = screen1.previous_rows.get()[row];
        // The length comes from count, so the result doesn't depend on a terminating zero.
        return std::string(reinterpret_cast<const char*>(line.text), size_t(line.count));
    }
    std::string Offset(int32_t row) {
        return std::string(screen1.previous_rows.get()[row].line_number,
                           size_t(screen1.line_number_width));
    }
    uint8_t Color(int32_t row, int32_t column) {
        return screen1.previous_rows.get()[row].colors[column];
    }
    void GoOffset(int64_t offset) {
        // A failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_EQ(GotoPointAndColumn(window_, offset, 0, -1), 0);
        MarkViewRefresh(view_, 0x10b0);
        RefreshScreen();
    }
    int64_t CursorOffset() { return QueryOffset(view_); }
    int32_t ColumnX(int32_t column) {
        return screen1.text_margin + column * screen1.character_width;
    }
};

TEST_F(HexView, RowsOfSixteenBytesWithTheirOffsetDigitsAndCharacters) {
    // 39 characters and the newline make 40 bytes, so the rows hold 16, 16 and 8, and row 2 starts
    // at 32, which is hex 20.
    ShowHex("abcdefghijklmnopqrstuvwxyz0123456789ABC\n");
    ASSERT_EQ(screen1.line_number_width, kHexOffsetColumn);
    EXPECT_EQ(Offset(0), "00000000:");
    EXPECT_EQ(Offset(2), "00000020:");
    EXPECT_EQ(Text(0), "61626364 65666768 696A6B6C 6D6E6F70 abcdefghijklmnop");
    // The last row holds 8 bytes; the rest of its panes are blanks.
    EXPECT_EQ(Text(2).substr(0, 36), "36373839 4142430A                   ");
    // The eighth character cell, column 43, belongs to the newline and is left out of both this
    // check and the next.
    EXPECT_EQ(Text(2).substr(36, 7), "6789ABC");
    EXPECT_EQ(Text(2).substr(44), std::string(8, ' '));
    ExpectFreshWindowLooksTheSame(window_, *target1, "hex_rows");
    target1->WritePng(::testing::TempDir() + "hex_rows.png");
}

TEST_F(HexView, AClickPicksTheByteAndDigitAndTheGapSelectsTheNextGroup) {
    ShowHex(std::string(64, 'x') + "\n");
    // SetHexCursorFromX gets no row, so the cursor's row decides it. On row 1 a click at column 0
    // must give 16, not 0.
    GoOffset(16);  // row 1
    struct Case {
        int32_t column;
        int64_t offset;
        uint8_t pane;
        // 0 for the first digit of a byte, 1 for the second: column 3 is the second digit of byte
        // 17.
        uint8_t nibble;
    } const cases[] = {
        {0, 16, kHexDigitPane, 0},  {3, 17, kHexDigitPane, 1},  {8, 20, kHexDigitPane, 0},
        {17, 24, kHexDigitPane, 0}, {35, 31, kHexDigitPane, 0}, {36, 16, kHexCharacterPane, 0},
        {51, 31, kHexCharacterPane, 0},
    };
    for (const Case& c : cases) {
        SetHexCursorFromX(window_, ColumnX(c.column));
        EXPECT_EQ(CursorOffset(), c.offset) << c.column;
        EXPECT_EQ(view_->hex_pane, c.pane) << c.column;
        EXPECT_EQ(view_->hex_digit, c.nibble) << c.column;
    }
}

TEST_F(HexView, ACharacterSelectionColorsDigitsGapAndCharactersButABlockOneNothing) {
    ShowHex("abcdefghijklmnopqrstuvwxyz\n");
    GoOffset(3);
    PositionRecord* begin = SelectionBegin(ActiveSelection());
    // The selection starts at the cursor, so the move to byte 3 comes first, just as the move to 5
    // precedes the extension.
    SetSelectionToCursor(begin, kSelectionChar, view_);
    GoOffset(5);
    ASSERT_EQ(ExtendSelection(begin, kSelectionChar), 0);
    // With this flag cleared the byte under the cursor, 5, counts as selected.
    begin->selection_flags = uint8_t(begin->selection_flags & ~kSelectionNonInclusive);
    MarkViewRefresh(view_, 0x1);
    RefreshScreen();
    for (int32_t column = 0; column < 52; ++column) {
        // Bytes 3 to 5 have their digits at 6-7, 9-10 and 11-12. The gap at 8 lies inside the
        // range and is colored too; the characters are at 36 + 3 to 36 + 5.
        const bool selected = (column >= 6 && column <= 12) || (column >= 39 && column <= 41);
        EXPECT_EQ(Color(0, column), selected ? kColorSelection : kColorText) << column;
    }
    target1->WritePng(::testing::TempDir() + "hex_selection.png");

    Deselect(begin);
    GoOffset(3);
    SetSelectionToCursor(begin, kSelectionBlock, view_);
    GoOffset(21);
    ASSERT_EQ(ExtendSelection(begin, kSelectionBlock), 0);
    MarkViewRefresh(view_, 0x1);
    RefreshScreen();
    for (int32_t column = 0; column < 52; ++column) EXPECT_EQ(Color(0, column), kColorText);
}

TEST_F(HexView, TheFocusedCursorSitsOnItsDigitAndTheMirrorIsColored) {
    ShowHex(std::string(100, 'y') + "\n");
    refresh.focus = window_;
    view_->hex_pane = kHexDigitPane;
    GoOffset(21);  // row 1, byte 5: digits at 11, character at 41
    EXPECT_EQ(screen1.cursor_x, ColumnX(11));
    EXPECT_EQ(screen1.cursor_y, screen1.line_height);
    // The caret marks the digit, so only the matching character cell takes the cursor color.
    EXPECT_EQ(Color(1, 41), kColorCursorCell);
    EXPECT_EQ(Color(1, 11), kColorText);
    target1->WritePng(::testing::TempDir() + "hex_cursor.png");
}

TEST_F(HexView, AfterRandomMovesAndScrollsTheWindowShowsWhatAFreshWindowShows) {
    std::string text;
    for (int32_t n = 0; n < 120; ++n) text += "row " + std::to_string(n) + " of bytes\n";
    ShowHex(text);
    // The fixed seed repeats the same moves on every run.
    std::mt19937 rng(123);
    const int64_t size = int64_t(text.size());
    for (int step = 0; step < 40; ++step) {
        switch (rng() % 4) {
            case 0:
                ScrollEditWindowDown(window_, 1 + int32_t(rng() % 5));
                break;
            case 1:
                ScrollEditWindowUp(window_, 1 + int32_t(rng() % 5));
                break;
            // Two of the four values land here, so about half the steps are jumps.
            default:
                UpdateCursorRow(window_);
                GoOffset(int64_t(rng() % uint64_t(size)));
                break;
        }
        RefreshScreen();
        ExpectFreshWindowLooksTheSame(window_, *target1, "hex_random");
        // Stops at the first step that differs, before later moves can bury it.
        if (HasFailure()) return;
    }
    target1->WritePng(::testing::TempDir() + "hex_random.png");
}

TEST_F(HexView, TheVerticalBarCountsBytesScaledBelowTheLimit) {
    std::string text(1000000 - 1, 'z');
    ShowHex(text + "\n");
    const ScrollBarRange& r = refresh.vertical[window_];
    const int64_t page = int64_t(screen1.row_count - 1) * 16;
    // With a row_count of 10 the page is 144 bytes, so the factor is 999872 / 32000 + 1 = 32 and
    // the maximum 999872 / 32 + 1 = 31247.
    EXPECT_EQ(r.factor, int32_t((16 + 1000000 - page) / 32000 + 1));
    EXPECT_EQ(r.maximum, int32_t((16 + 1000000 - page) / r.factor + 1));
    ScrollEditWindowVertically(window_, 1000);
    EXPECT_EQ(view_->top_point_offset, 1000 * r.factor);
    // A factor of 32 puts the top at 32000, shown as 00007D00. The fixed "0000" holds only for
    // offsets below 65536.
    EXPECT_EQ(Offset(0), "0000" + std::string([&] {
                  char hex[8];
                  std::snprintf(hex, sizeof hex, "%04X", unsigned(1000 * r.factor / 16 * 16));
                  return std::string(hex);
              }()) + ":");
}

}  // namespace

}  // namespace desktop
