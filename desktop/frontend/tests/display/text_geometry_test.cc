/*
 * Checks how a font, a client size and GeometryInputs turn into the cell sizes, row counts,
 * margins and capacities of an EditScreen, and how the cursor and row images keep within them. A
 * test sets up the fake host first, then calls Init, and may run SetupEditScreenGeometry again on
 * the same screen to see what a changed input does. Most expected numbers follow from a client of
 * 640 by 400 pixels, 8 by 16 pixel cells in the monospaced face and 15 twips per pixel. Because
 * setup reads the host, a change to its client or pictures has to come before it.
 */
#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/screen/text_geometry.h"

#include <algorithm>
#include <memory>

#include "builtin_font_host.h"
#include "engine/display/screen/screen_line_image.h"
#include "engine/display/screen/text_cursor.h"

namespace desktop {

namespace {

class TextGeometry : public ScreenHostTest {
  protected:
    // Also runs for a test that never sets up the screen or has already freed it, so freeing must
    // accept an empty screen.
    void TearDown() override {
        FreeEditScreen(&screen);
        ScreenHostTest::TearDown();
    }
    int Init(GeometryInputs in) { return InitEditScreen(&screen, 7, in); }
    static GeometryInputs Font(int32_t font) {
        GeometryInputs in;
        in.font = font;
        return in;
    }
    // The narrowest of the sample characters in the proportional face.
    int32_t NarrowestProportional() {
        // Reads the widths straight from the host, so the expected value does not come from the
        // geometry under test. EXPECT is used because ASSERT cannot leave a function that returns
        // a value.
        TextFontMetrics m;
        const int32_t context = host.OpenPaintContext(0);
        EXPECT_TRUE(host.ReadFont(context, kProportionalFont, &m));
        host.ClosePaintContext(context);
        return std::min({m.widths[':'], m.widths['i'], m.widths['l']});
    }

    EditScreen screen;
};

TEST_F(TextGeometry, FixedPitchCellsFillTheClient) {
    ASSERT_EQ(Init(Font(kMonospacedFont)), kGeometryOk);
    EXPECT_EQ(screen.fixed_pitch, 1);
    EXPECT_EQ(screen.character_width, 8);
    // 640 / 8 columns fit; one more is kept for a partly visible column, and the capacity follows
    // that larger number.
    EXPECT_EQ(screen.visible_columns, 80);
    EXPECT_EQ(screen.columns_plus_one, 81);
    EXPECT_EQ(screen.capacity, 81);
    EXPECT_EQ(screen.line_height, 16);
    // 400 / 16 rows fit, and row_count again has one more for a row cut off at the bottom.
    EXPECT_EQ(screen.visible_rows, 25);
    EXPECT_EQ(screen.row_count, 26);
    EXPECT_EQ(screen.text_margin, 0);
    // Every previous image is unknown, so the first paint draws every row.
    for (int32_t r = 0; r < screen.row_count; ++r) {
        const ScreenLine& line = screen.previous_rows.get()[r];
        EXPECT_EQ(line.x, kUnknownRowX);
        EXPECT_EQ(line.row_flag, -1);
        EXPECT_EQ(line.margin_color, -1);
        EXPECT_EQ(screen.new_rows.get()[r].count, 0);
    }
    // A capacity hint does not change a fixed-pitch row.
    GeometryInputs in = Font(kMonospacedFont);
    in.capacity_hint = 500;
    ASSERT_EQ(SetupEditScreenGeometry(&screen, in), kGeometryOk);
    EXPECT_EQ(screen.capacity, 81);
}

TEST_F(TextGeometry, TheNarrowestSampleGlyphSetsAProportionalCapacity) {
    const int32_t narrowest = NarrowestProportional();
    ASSERT_GT(narrowest, 0);
    host.client = {600, 400, 0};
    ASSERT_EQ(Init(Font(kProportionalFont)), kGeometryOk);
    EXPECT_EQ(screen.fixed_pitch, 0);
    // Sized for a row of nothing but the narrowest glyph, plus one, then doubled. If that glyph
    // were 3 pixels wide, the capacity would be 2 * (200 + 1) = 402.
    EXPECT_EQ(screen.capacity, 2 * (600 / narrowest + 1));
    EXPECT_EQ(screen.visible_columns, 600 / screen.character_width);
    // The width table is the font's, and a byte without a glyph shows "?".
    const std::array<int32_t, 256>& widths = *screen.width_table;
    EXPECT_EQ(std::min({widths[':'], widths['i'], widths['l']}), narrowest);
    EXPECT_EQ((*screen.glyph_table)['A'], 'A');
    EXPECT_EQ((*screen.glyph_table)[5], '?');
    // A given hint is used as it is.
    GeometryInputs in = Font(kProportionalFont);
    in.capacity_hint = 123;
    ASSERT_EQ(SetupEditScreenGeometry(&screen, in), kGeometryOk);
    EXPECT_EQ(screen.capacity, 123);
}

TEST_F(TextGeometry, LimitsBordersMarginsAndFallback) {
    struct Case {
        const char* what;
        GeometryInputs in;
        int32_t rows, columns, margin, top;
    };
    GeometryInputs limited = Font(kMonospacedFont);
    // The limit bounds row_count, which includes the extra row, so 6 leaves 5 visible rows and a
    // limit of 1 leaves none.
    limited.max_rows = 6;
    GeometryInputs one_row = Font(kMonospacedFont);
    one_row.max_rows = 1;
    GeometryInputs bordered = Font(kMonospacedFont);
    bordered.border = 0x10;  // 5 pixels inset
    // The border's 5 pixels are added to the margin and to the top: 6 + 5 = 11 and 4 + 5 = 9, as
    // the table expects.
    bordered.text_margin = 6;
    bordered.top = 4;
    GeometryInputs spaced = Font(kMonospacedFont);
    // The spacing is added to the line height: 16 + 4 = 20, so 400 / 20 gives 20 rows.
    spaced.spacing = 60;  // 4 pixels at 15 twips per pixel
    const Case cases[] = {
        {"max rows", limited, 5, 80, 0, 0},
        {"one row", one_row, 0, 80, 0, 0},
        // (400 - 5 - 9) / 16 rows; (635 - 11) / 8 columns.
        {"border", bordered, 24, 78, 11, 9},
        {"spacing", spaced, 20, 80, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Init(c.in), kGeometryOk);
        EXPECT_EQ(screen.visible_rows, c.rows);
        EXPECT_EQ(screen.row_count, c.rows + 1);
        EXPECT_EQ(screen.visible_columns, c.columns);
        EXPECT_EQ(screen.text_margin, c.margin);
        EXPECT_EQ(screen.top, c.top);
        // Each case sets up the same screen anew, so the last one's rows are freed first.
        FreeEditScreen(&screen);
    }
    // A font without width falls back to "System Proportional".
    ASSERT_EQ(Init(Font(kUnusableFont)), kGeometryOk);
    EXPECT_EQ(host.fallbacks, 1);
    EXPECT_EQ(screen.line_height, 16);
    EXPECT_GE(screen.character_width, 2);
    // A tiny client still keeps two columns, one row and a capacity of two.
    FreeEditScreen(&screen);
    // Both 3 / 16 and 3 / 8 come to 0, so the numbers below are the lower limits and not results
    // of the division.
    host.client = {3, 3, 0};
    ASSERT_EQ(Init(Font(kMonospacedFont)), kGeometryOk);
    EXPECT_EQ(screen.visible_rows, 1);
    EXPECT_EQ(screen.visible_columns, 2);
    EXPECT_EQ(screen.capacity, 2);
}

TEST_F(TextGeometry, ListPicturesScaleWithTheFontAndRaiseTheRow) {
    host.pictures[5] = {40, 30};  // two cells of 20 x 30
    GeometryInputs in = Font(kMonospacedFont);
    in.list_mode = 1;
    in.list_picture = 5;
    in.indent_step = 300;  // 20 pixels
    in.text_margin = 9;    // replaced by the indent step
    ASSERT_EQ(Init(in), kGeometryOk);
    EXPECT_EQ(screen.text_margin, 0);
    EXPECT_EQ(screen.line_height, 32);  // picture height + 2
    EXPECT_EQ(screen.list_picture.cell_width, 20);
    EXPECT_EQ(screen.list_picture.indent_step, 20);
    // Picture and text are each centered in the 32-pixel row: (32 - 30) / 2 = 1 and (32 - 16) / 2
    // = 8.
    EXPECT_EQ(screen.list_picture.picture_y_offset, 1);
    EXPECT_EQ(screen.list_picture.text_y_offset, 8);
    // Given at twice the font's point size, pictures and indents halve.
    const int32_t points = (16 - 2) * 15 / 20 + (((16 - 2) * 15) % 20 >= 10 ? 1 : 0);
    in.design_size = 2 * points;
    ASSERT_EQ(SetupEditScreenGeometry(&screen, in), kGeometryOk);
    EXPECT_EQ(screen.list_picture.cell_width, 10);
    EXPECT_EQ(screen.list_picture.indent_step, 10);
    // The halved picture is 15 high and still raises the row, as 17 is more than the font's 16.
    EXPECT_EQ(screen.line_height, 17);  // 15 + 2
}

TEST_F(TextGeometry, ColumnStopsWidenRowsAndLetTabsThrough) {
    ASSERT_EQ(Init(Font(kMonospacedFont)), kGeometryOk);
    // Without stops a tab that reaches a row unexpanded is a blank, never a stand-in glyph.
    EXPECT_EQ((*screen.glyph_table)['\t'], ' ');
    // Index 200 still takes a stop, while the next one is refused without any change.
    SetColumnStop(&screen, 200, 77);
    SetColumnStop(&screen, 201, 5);  // ignored
    // Index -1 holds the setting for the column lines instead of a stop; kNoColumnLines further
    // down turns them off.
    SetColumnStop(&screen, -1, 0);
    EXPECT_EQ(GetColumnStop(&screen, 200), 77);
    EXPECT_EQ(GetColumnStop(&screen, 201), 0);
    EXPECT_EQ(GetColumnStop(&screen, 0), 0);
    // The tab entry changes as soon as a stop is set, before the geometry is run again. The check
    // after the next setup shows that rebuilding the table keeps it.
    EXPECT_EQ((*screen.glyph_table)['\t'], '\t');
    ASSERT_EQ(SetupEditScreenGeometry(&screen, Font(kMonospacedFont)), kGeometryOk);
    EXPECT_EQ((*screen.glyph_table)['\t'], '\t');
    EXPECT_EQ(screen.line_height, 17);  // a column line
    // Twice 81 is only 162, so the lower limit of 400 decides.
    EXPECT_EQ(screen.capacity, 400);    // 2 x 81, at least 400
    GeometryInputs framed = Font(kMonospacedFont);
    framed.frame_option = true;
    ASSERT_EQ(SetupEditScreenGeometry(&screen, framed), kGeometryOk);
    // The frame takes two pixels more than the column line alone, 17 + 2. The text margin of 3 is
    // the frame's too, and the same 3 pixels come off the height below.
    EXPECT_EQ(screen.line_height, 19);
    EXPECT_EQ(screen.row_frames, kRowFrames3D);
    EXPECT_EQ(screen.text_margin, 3);
    EXPECT_EQ(screen.visible_rows, (400 - 3) / 19);
    // No column lines: no extra pixel.
    SetColumnStop(&screen, -1, kNoColumnLines);
    ASSERT_EQ(SetupEditScreenGeometry(&screen, Font(kMonospacedFont)), kGeometryOk);
    EXPECT_EQ(screen.line_height, 16);
    EXPECT_EQ(GetColumnStop(&screen, -1), kNoColumnLines);
    EXPECT_EQ(GetColumnStop(&screen, -2), 0);
    // Stop 200 is gone as well, so the tab is a blank again.
    EXPECT_EQ(GetColumnStop(&screen, 200), 0);
    EXPECT_EQ((*screen.glyph_table)['\t'], ' ');
    // Without stops the frame option gives editor views a flat frame.
    ASSERT_EQ(SetupEditScreenGeometry(&screen, framed), kGeometryOk);
    EXPECT_EQ(screen.row_frames, kRowFramesFlat);
    // Unlike the 3D frame, the flat one adds nothing to the row height.
    EXPECT_EQ(screen.line_height, 16);
}

TEST_F(TextGeometry, AFontSetOfDifferentHeightsSetsTheRowAndKeepsIncrementsForARow) {
    ASSERT_EQ(Init(Font(kMonospacedFont)), kGeometryOk);
    screen.font_set = std::make_unique<FontSet>();
    // The upper half of the flags carries the common row height, here 20, which replaces the
    // font's own 16.
    screen.font_set->flags = kFontSetHeightsDiffer | (20u << 16);
    screen.font_set->default_increment = 8;
    // The set is put on the screen after Init, so the geometry has to run again to take it into
    // account.
    ASSERT_EQ(SetupEditScreenGeometry(&screen, Font(kMonospacedFont)), kGeometryOk);
    EXPECT_EQ(screen.line_height, 20);
    EXPECT_EQ(screen.visible_rows, 400 / 20);
    ASSERT_EQ(screen.font_set->increments.size(), size_t(screen.capacity));
    // Index 80 is the last of the 81 cells, so the default increment reaches the end of the row.
    EXPECT_EQ(screen.font_set->increments[80], 8);
}

TEST_F(TextGeometry, ComputeLineHeightLeavesTheScreenAlone) {
    GeometryInputs in = Font(kMonospacedFont);
    in.spacing = 30;
    const int32_t context = host.OpenPaintContext(0);
    // 30 twips are 2 pixels, so 16 + 2 = 18. The last argument asks for a column line, which adds
    // one, and with the frame option the row grows by two more to 21.
    EXPECT_EQ(ComputeLineHeight(context, in, false), 18);
    EXPECT_EQ(ComputeLineHeight(context, in, true), 19);
    in.frame_option = true;
    EXPECT_EQ(ComputeLineHeight(context, in, true), 21);
    host.pictures[3] = {10, 40};
    in.list_picture = 3;
    // The picture's 40 + 2 exceeds the height of the text, so it alone decides.
    EXPECT_EQ(ComputeLineHeight(context, in, false), 42);
    host.ClosePaintContext(context);
    // The screen was never set up here, so a height other than 0 would mean the computation had
    // written to it.
    EXPECT_EQ(screen.line_height, 0);
}

TEST_F(TextGeometry, TheLineNumberColumnMovesTheTextMargin) {
    GeometryInputs in = Font(kMonospacedFont);
    in.text_margin = 4;
    ASSERT_EQ(Init(in), kGeometryOk);
    SetLineNumberWidth(&screen, 12);  // counts as 10
    EXPECT_EQ(screen.line_number_width, 10);
    // Ten digits of 8 pixels; with the gap the column takes 82, which is added to the text margin
    // of 4.
    EXPECT_EQ(screen.line_number_pixels, 80);
    EXPECT_EQ(screen.line_number_gap, 2);  // 35 twips at 15 twips per pixel
    EXPECT_EQ(LineNumberColumnWidth(screen), 82);
    EXPECT_EQ(screen.text_margin, 4 + 82);
    EXPECT_EQ(screen.visible_columns, (640 - 86) / 8);
    SetLineNumberWidth(&screen, 4);
    // The column is now 4 * 8 + 2 = 34 and replaces the earlier 82 instead of adding to it.
    EXPECT_EQ(screen.text_margin, 4 + 34);
    SetLineNumberWidth(&screen, 0);
    // A width of 0 drops the gap together with the digits, so the original margin is back.
    EXPECT_EQ(screen.text_margin, 4);
    EXPECT_EQ(screen.visible_columns, (640 - 4) / 8);
    EXPECT_EQ(screen.columns_plus_one, screen.visible_columns + 1);
    // Only 4 pixels remain for text, less than one character, so the lower limit of two columns
    // holds.
    SetTextLeftMargin(&screen, 636);
    EXPECT_EQ(screen.visible_columns, 2);
}

TEST_F(TextGeometry, MarginPicturesShrinkToTheRow) {
    host.pictures[8] = {24, 20};
    GeometryInputs in = Font(kMonospacedFont);
    in.margin_picture = 8;
    ASSERT_EQ(Init(in), kGeometryOk);
    // 20 high in a 16-pixel row: two shrinks of 2.
    EXPECT_EQ(screen.picture_height, 16);
    EXPECT_EQ(screen.picture_width, 8);
    EXPECT_EQ(screen.picture_shrink, 2);
    EXPECT_EQ(screen.picture_column_x, 1);
    EXPECT_EQ(MarginPictureWidth(screen, 8), 15);
    SetMarginPicture(&screen, 0);
    EXPECT_EQ(screen.picture_width, 0);
    // Indexes outside 1..32000 name no picture.
    host.pictures[32001] = {24, 20};
    host.pictures[-3] = {24, 20};
    // Starting at -1 shows that the call itself writes the zeros for an index that names no
    // picture.
    int32_t width = -1, height = -1;
    GetPictureSize(32001, &width, &height);
    EXPECT_EQ(width * 1000 + height, 0);
    GetPictureSize(-3, &width, &height);
    EXPECT_EQ(width * 1000 + height, 0);
    GetPictureSize(8, &width, &height);
    // Both sizes in one number: 24 * 1000 + 20.
    EXPECT_EQ(width * 1000 + height, 24020);
}

TEST_F(TextGeometry, TheTextCursorKeepsItsPlaceAcrossShapes) {
    CreateTextCursor(&screen, 0, false);  // no rows yet: nothing
    EXPECT_TRUE(host.calls.empty());
    ASSERT_EQ(Init(Font(kMonospacedFont)), kGeometryOk);
    // No host call comes from this move; the place appears in the list as "move 40,32" once the
    // cursor is created.
    MoveTextCursor(&screen, 40, 32);  // remembered before a cursor exists
    CreateTextCursor(&screen, 0, true);
    // The new shape replaces the old cursor, hence "hide" and "destroy" first. It is 8 high in a
    // 16-pixel row and sits at the bottom, so y goes from 32 to 32 + 8 = 40.
    CreateBlockCursor(&screen, 500, 999, false);
    MoveTextCursor(&screen, 48, -1);  // off the rows: remembered, not moved
    host.painting = true;
    // Created while the host is painting and with its place off the rows, this cursor is moved but
    // gets no "show".
    CreateTextCursor(&screen, 3, false);
    DestroyTextCursor(&screen);
    // The second call finds no cursor and adds nothing to the list.
    DestroyTextCursor(&screen);
    EXPECT_EQ(host.calls, (std::vector<std::string>{
                              "create 2x16 4", "move 40,32", "show",
                              "hide", "destroy", "create 8x8 0", "move 40,40", "show",
                              "hide", "destroy", "create 3x16 0", "move 48,-1",
                              "hide", "destroy"}));
    EXPECT_EQ(screen.cursor_hide_count, 1);
}

TEST_F(TextGeometry, RowImagesClipToTheirCapacity) {
    ASSERT_EQ(Init(Font(kMonospacedFont)), kGeometryOk);
    const uint8_t text[] = "0123456789";
    BeginScreenLine(&screen, 0, 0, 0, 0);
    EXPECT_EQ(screen.new_rows.get()[0].margin_color, kColorLineNumber);
    // Eight runs of ten fill 80 of the 81 cells, so the star run that follows has just the last
    // one, index 80, to go to.
    for (int i = 0; i < 8; ++i) AppendRunOneColor(&screen, nullptr, 0, text, 10, 2);
    const uint8_t star = '*';
    AppendRunOneColor(&screen, nullptr, 0, &star, -5, 1);
    EXPECT_EQ(screen.new_rows.get()[0].count, 81);
    EXPECT_EQ(screen.new_rows.get()[0].text[80], '*');
    AppendRunOneColor(&screen, nullptr, 99, text, 10, 2);  // no such row: ignored
    // A cell past the text pads with blanks in the tail color.
    BeginScreenLine(&screen, 1, 0, 0, 14);
    SetLineTailColor(&screen, 1, 21);
    AppendRunColors(&screen, nullptr, 1, text, 2, reinterpret_cast<const uint8_t*>("\x05\x06"));
    // The text ends at cell 2, so coloring cell 4 first has to fill the gap: cells 2 and 3 become
    // blanks in tail color 21, and the row grows to 5.
    SetCellColor(&screen, 4, 1, kColorCursorCell);
    const ScreenLine& row = screen.new_rows.get()[1];
    EXPECT_EQ(row.count, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.text), 5), "01   ");
    EXPECT_EQ(std::vector<uint8_t>(row.colors, row.colors + 5),
              (std::vector<uint8_t>{5, 6, 21, 21, kColorCursorCell}));
    EXPECT_EQ(row.margin_color, 14);
    SetCellColor(&screen, 81, 1, 1);  // past the capacity: ignored
    EXPECT_EQ(row.count, 5);
    // A UTF-8 row holds the bytes of as many characters of up to four bytes each.
    BeginScreenLine(&screen, 2, 0, 0, 0);
    // Set before the runs, so that the larger limit applies to them: 400 bytes are offered and 4 *
    // 81 = 324 are kept.
    SetLineUtf8(&screen, 2);
    for (int i = 0; i < 40; ++i) AppendRunOneColor(&screen, nullptr, 2, text, 10, 2);
    EXPECT_EQ(screen.new_rows.get()[2].count, 4 * 81);
}

}  // namespace

}  // namespace desktop
