/*
 * Maps window pixels to text columns and measures runs of text, with nothing kept between calls.
 * The public lookups turn x into an offset from the start of the row's text; ColumnAtOffset then
 * divides for fixed pitch or bisects over TextSpanWidth for proportional fonts, while
 * NearestColumnFromPixel walks the characters one by one. Sums are taken in 64 bits and capped on
 * return, and positions past the text measure as blanks.
 */
#include "engine/display/pixel_columns.h"

#include <algorithm>
#include <climits>

#include "engine/display/screen_line_image.h"

namespace {

// Widths of very long lines stop at the largest pixel count rather than wrapping.
int32_t Saturate(int64_t pixels) { return int32_t(std::min<int64_t>(pixels, INT32_MAX)); }

// Where the text of the row starts: the text margin, or past the picture area of a
// picture-list row.
int32_t RowTextStart(const EditScreen& screen, int32_t row) {
    if (screen.list_mode != 0 && screen.list_picture_number != 0) return LineTextX(screen, row);
    return screen.text_margin;
}

// A past-the-end blank is never narrower than a pixel, so every search ends.
int32_t BlankWidth(const EditScreen& screen) { return std::max(CharWidth(screen, ' '), 1); }

int32_t WidthAt(const EditScreen& screen, const uint8_t* text, int32_t length, int32_t i) {
    return i < length ? CharWidth(screen, text[i]) : BlankWidth(screen);
}

// The column whose span holds `offset` pixels from the start of the text, and the width of the
// characters before it.
int32_t ProportionalColumn(const EditScreen& screen, const uint8_t* text, int32_t count,
                           int32_t offset, int32_t* before) {
    *before = 0;
    // Also covers a pixel left of the text, such as one over the picture of a picture-list row,
    // where the offset is negative.
    if (offset <= 0) return 0;
    const int32_t average = std::max(screen.character_width, 1);
    // With offset 100 and average 8, high starts at 25 and would grow by 13. If the characters are
    // 8 wide, the bisection ends at low = 12 with 96 pixels before it, so the caller's start_x is
    // margin - 4.
    const int32_t step = offset / average + 1;
    int32_t high = std::max(2 * offset / average, 1);
    while (TextSpanWidth(screen, text, count, 0, high) <= offset) high += step;
    // Invariant: width(low) <= offset < width(high).
    int32_t low = 0;
    while (high - low > 1) {
        const int32_t middle = low + (high - low) / 2;
        if (TextSpanWidth(screen, text, count, 0, middle) <= offset) {
            low = middle;
        } else {
            high = middle;
        }
    }
    *before = TextSpanWidth(screen, text, count, 0, low);
    return low;
}

int32_t ColumnAtOffset(const EditScreen& screen, const uint8_t* text, int32_t count,
                       int32_t left_pixel, int32_t offset, int32_t margin, int32_t* start_x) {
    int32_t result;
    if (screen.fixed_pitch) {
        const int32_t average = std::max(screen.character_width, 1);
        // A negative offset is raised to 0 first, so it gives column 0 rather than a negative
        // column.
        result = std::max(offset, 0) / average;
        *start_x = margin - left_pixel % average;
    } else {
        int32_t before = 0;
        result = ProportionalColumn(screen, text, count, offset, &before);
        *start_x = margin + before - offset;
    }
    return result;
}

}  // namespace

int32_t CharWidth(const EditScreen& screen, uint8_t c) {
    if (screen.fixed_pitch || !screen.width_table) return screen.character_width;
    return (*screen.width_table)[c];
}

int32_t TextWidth(const EditScreen& screen, const uint8_t* text, int32_t n) {
    if (screen.fixed_pitch || !screen.width_table) {
        return Saturate(int64_t(std::max(n, 0)) * screen.character_width);
    }
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += (*screen.width_table)[text[i]];
    return Saturate(sum);
}

int32_t TextSpanWidth(const EditScreen& screen, const uint8_t* text, int32_t length, int32_t from,
                      int32_t n) {
    if (n <= 0) return 0;
    if (screen.fixed_pitch || !screen.width_table) {
        return Saturate(int64_t(n) * screen.character_width);
    }
    // Computed in 64 bits because from + n can exceed the int32_t range.
    const int64_t end = int64_t(from) + n;
    // Splits the span at the end of the text: length 10, from 8, n 5 measures two characters and
    // adds three blanks. When from is already past the end, the text part is empty and the whole
    // span is blanks.
    const int64_t in_text_end = std::clamp<int64_t>(end, from, std::max(length, from));
    int64_t sum = from < length ? TextWidth(screen, text + from, int32_t(in_text_end - from)) : 0;
    sum += (end - std::max<int64_t>(in_text_end, from)) * BlankWidth(screen);
    return Saturate(sum);
}

int32_t ColumnAtPixel(const EditScreen& screen, int32_t row, const uint8_t* text, int32_t count,
                      int32_t left_pixel, int32_t x, int32_t* start_x) {
    const int32_t margin = RowTextStart(screen, row);
    // The inner max keeps the upper bound from falling below the lower one in a window narrower
    // than its margin, which std::clamp requires.
    x = std::clamp(x, screen.text_margin, std::max(screen.text_margin, screen.width - 1));
    return ColumnAtOffset(screen, text, count, left_pixel, left_pixel + x - margin, margin,
                          start_x);
}

int32_t NearestColumnFromPixel(const EditScreen& screen, int32_t row, const uint8_t* text,
                               int32_t length, int32_t left_pixel, int32_t x) {
    const int32_t margin = RowTextStart(screen, row);
    x = std::clamp(x, screen.text_margin, std::max(screen.text_margin, screen.width - 1));
    const int32_t offset = left_pixel + x - margin;
    int32_t column = 0;
    int32_t running = 0;
    for (;;) {
        const int32_t w = WidthAt(screen, text, length, column);
        // Half a character decides the side, and a tie goes left: with 8-pixel characters offset
        // 12 gives column 1 and offset 13 gives column 2. The result may exceed length, since
        // blanks are counted on past the text.
        if (w == 0 || running + w / 2 >= offset) break;
        running += w;
        ++column;
    }
    return column;
}

int32_t ColumnAtTextX(const EditScreen& screen, int32_t row, const uint8_t* text, int32_t count,
                      int32_t x) {
    const int32_t margin = RowTextStart(screen, row);
    int32_t start_x = 0;
    // The margin affects nothing but start_x, which is dropped here, so the row has no influence
    // on the column returned.
    return ColumnAtOffset(screen, text, count, 0, std::max(x, 0), margin, &start_x);
}
