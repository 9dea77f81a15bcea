/*
 * Checks how pixel positions map to text columns and back, in a fixed-pitch and a proportional
 * font. The fixture holds one edit screen; each test sets it up with a font and text margin, then
 * passes byte strings straight to the column functions, without painting anything. Expected values
 * come from hand arithmetic, from a plain walk over the width table, or from a round trip through
 * text widths. Pixel functions count columns from 0 while TranslateTextColumn counts from 1, so
 * the tab test adds or subtracts one whenever it crosses between them.
 */
#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/display/testing/pixel_columns_testing.h"

#include <random>
#include <string>

#include "builtin_font_host.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/tab_stops.h"

namespace desktop {

namespace {

class PixelColumns : public ScreenHostTest {
  protected:
    void TearDown() override {
        FreeEditScreen(&screen);
        ScreenHostTest::TearDown();
    }
    // A test that needs a second geometry frees the screen before it calls this again.
    void Init(int32_t font, int32_t margin) {
        GeometryInputs in;
        in.font = font;
        in.text_margin = margin;
        ASSERT_EQ(InitEditScreen(&screen, 7, in), kGeometryOk);
    }
    // The pointer leads into the string's own buffer, so the string must outlive its use and stay
    // unchanged meanwhile.
    static const uint8_t* Bytes(const std::string& s) {
        return reinterpret_cast<const uint8_t*>(s.data());
    }
    // Reference: the last column whose start lies at or before the offset, blanks past the text.
    int32_t ReferenceColumn(const std::string& text, int32_t offset, int32_t* before) {
        int32_t column = 0, width = 0;
        // A character is passed once its whole width fits into the offset. With widths of 8,
        // offset 7 gives column 0 and offset 8 gives column 1.
        for (;;) {
            const uint8_t c = column < int32_t(text.size()) ? uint8_t(text[size_t(column)]) : ' ';
            const int32_t w = (*screen.width_table)[c];
            if (width + w > offset) break;
            width += w;
            ++column;
        }
        *before = width;
        return column;
    }

    EditScreen screen;
};

TEST_F(PixelColumns, FixedPitchColumnsAndStart) {
    Init(kMonospacedFont, 0);
    int32_t start = 0;
    // Cells are 8 pixels wide: 20 + 5 = 25 lies in column 3. The start of -4 equals the margin 0
    // less 20 % 8, the part of a cell cut off at the left edge.
    EXPECT_EQ(ColumnAtPixel(screen, 0, nullptr, 0, 20, 5, &start), 3);
    EXPECT_EQ(start, -4);
    // x is kept inside the text area.
    EXPECT_EQ(ColumnAtPixel(screen, 0, nullptr, 0, 0, 5000, &start), 639 / 8);
    FreeEditScreen(&screen);
    Init(kMonospacedFont, 16);
    // x = 3 lies inside the margin and counts as 16, the first text pixel.
    EXPECT_EQ(ColumnAtPixel(screen, 0, nullptr, 0, 0, 3, &start), 0);
    EXPECT_EQ(ColumnAtPixel(screen, 0, nullptr, 0, 8, 16 + 13, &start), 2);
    EXPECT_EQ(start, 16);
    const std::string text = "abcdef";
    EXPECT_EQ(NearestColumnFromPixel(screen, 0, Bytes(text), 6, 0, 16 + 3), 0);
    EXPECT_EQ(NearestColumnFromPixel(screen, 0, Bytes(text), 6, 0, 16 + 12), 1);  // the middle
    EXPECT_EQ(NearestColumnFromPixel(screen, 0, Bytes(text), 6, 0, 16 + 13), 2);
    // This x counts from the start of the text, not from the window's edge: 2000 / 8 = 250, with
    // no margin taken off.
    EXPECT_EQ(ColumnAtTextX(screen, 0, Bytes(text), 6, 2000), 250);  // not clipped
    // Five columns from column 4: "ef" and three blanks past the text, 5 * 8 pixels.
    EXPECT_EQ(TextSpanWidth(screen, Bytes(text), 6, 4, 5), 40);
}

TEST_F(PixelColumns, ProportionalColumnsAgreeWithAReferenceWalk) {
    Init(kProportionalFont, 10);
    std::mt19937 random(36);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int length = int(random() % 60);
        for (int i = 0; i < length; ++i) text.push_back(char(32 + random() % 95));
        const int32_t left = int32_t(random() % 300);
        const int32_t x = int32_t(random() % 700);
        int32_t start = 0;
        const int32_t column =
            ColumnAtPixel(screen, 0, Bytes(text), int32_t(text.size()), left, x, &start);
        // The reference must clamp as the function does: with the margin at 10, x = 3 counts as
        // 10.
        const int32_t clipped = std::clamp(x, 10, 639);
        int32_t before = 0;
        const int32_t expected = ReferenceColumn(text, left + clipped - 10, &before);
        ASSERT_EQ(column, expected) << text << " left " << left << " x " << x;
        // The start is the margin less the distance of x into its character. At offset 15 in a
        // character that begins at 12, it is 10 + 12 - 15 = 7.
        ASSERT_EQ(start, 10 + before - (left + clipped - 10));
    }
}

TEST_F(PixelColumns, EveryCharacterStartMapsBackToItsColumn) {
    Init(kProportionalFont, 10);
    const std::string text = "Will it fill: lilt, MMW iii";
    const int32_t n = int32_t(text.size());
    for (int32_t c = 0; c < n; ++c) {
        SCOPED_TRACE(c);
        const int32_t x = 10 + TextWidth(screen, Bytes(text), c);
        const int32_t w = CharWidth(screen, uint8_t(text[size_t(c)]));
        int32_t start = 0;
        EXPECT_EQ(ColumnAtPixel(screen, 0, Bytes(text), n, 0, x, &start), c);
        EXPECT_EQ(start, 10);
        EXPECT_EQ(ColumnAtPixel(screen, 0, Bytes(text), n, 0, x + w - 1, &start), c);
        EXPECT_EQ(ColumnAtTextX(screen, 0, Bytes(text), n, x - 10), c);
        // The nearest boundary: this column until the middle of the character, then the next.
        EXPECT_EQ(NearestColumnFromPixel(screen, 0, Bytes(text), n, 0, x), c);
        EXPECT_EQ(NearestColumnFromPixel(screen, 0, Bytes(text), n, 0, x + w - 1), c + 1);
    }
    // Past the text the columns go on in blanks.
    const int32_t end = 10 + TextWidth(screen, Bytes(text), n);
    const int32_t blank = CharWidth(screen, ' ');
    int32_t start = 0;
    // This holds only while the pixel stays inside the text area, since ColumnAtPixel clamps x at
    // the right edge.
    EXPECT_EQ(ColumnAtPixel(screen, 0, Bytes(text), n, 0, end + 2 * blank, &start), n + 2);
}

TEST_F(PixelColumns, APixelInsideATabNamesTheTab) {
    TabStops stops{};
    ASSERT_EQ(ParseTabSettings(&stops, "+8"), 0);
    const std::string raw = "ab\tcd\tx";
    // The buffer must hold the expanded text, 17 characters here; the returned length then cuts
    // off the unused zeros.
    std::string shown(64, '\0');
    shown.resize(size_t(ExpandTabsInText(reinterpret_cast<uint8_t*>(shown.data()), Bytes(raw),
                                         int64_t(raw.size()), 1, -1, 'E', &stops, nullptr)));
    ASSERT_EQ(shown, "ab      cd      x");
    for (int32_t font : {kMonospacedFont, kProportionalFont}) {
        SCOPED_TRACE(font);
        Init(font, 0);
        const int32_t n = int32_t(shown.size());
        // The middle of the first tab's expansion: a column inside it, physically the tab.
        const int32_t x = TextWidth(screen, Bytes(shown), 5);
        int32_t start = 0;
        const int32_t column = ColumnAtPixel(screen, 0, Bytes(shown), n, 0, x, &start);
        EXPECT_EQ(column, 5);
        // Shown columns 3 to 8, counted from 1, all belong to the first tab, so column 6 gives
        // physical character 3.
        EXPECT_EQ(TranslateTextColumn(Bytes(raw), int64_t(raw.size()), column + 1, 'P', &stops),
                  3);
        // "x" after the second tab: pixel to column to physical column and back to its pixel.
        const int32_t x_pixel = TextWidth(screen, Bytes(shown), 16);
        const int32_t x_column = ColumnAtPixel(screen, 0, Bytes(shown), n, 0, x_pixel, &start);
        EXPECT_EQ(x_column, 16);
        const int32_t physical =
            TranslateTextColumn(Bytes(raw), int64_t(raw.size()), x_column + 1, 'P', &stops);
        EXPECT_EQ(physical, 7);
        // 'I' reverses 'P': physical column 7 becomes shown column 17, which is 16 counted from 0.
        const int32_t back =
            TranslateTextColumn(Bytes(raw), int64_t(raw.size()), physical, 'I', &stops) - 1;
        EXPECT_EQ(TextWidth(screen, Bytes(shown), back), x_pixel);
        FreeEditScreen(&screen);
    }
    FreeTabStops(&stops);
}

}  // namespace

}  // namespace desktop
