#include "engine/display/screen/pixel_columns.h"

#include <algorithm>
#include <climits>

#include "common/utf8.h"
#include "engine/display/screen/screen_host.h"
#include "engine/display/screen/screen_line_image.h"

namespace engine {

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
    if (offset <= 0) return 0;
    const int32_t average = std::max(screen.character_width, 1);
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

// The width of the character at byte i of a UTF-8 row and its length in bytes; a blank past the
// end, a lone byte for a byte of no valid sequence.
int32_t Utf8CharAt(const EditScreen& screen, const uint8_t* text, int32_t length, int32_t i,
                   int32_t* bytes) {
    *bytes = 1;
    if (i >= length) return BlankWidth(screen);
    if (text[i] < 0x80) return CharWidth(screen, text[i]);
    const int n = Utf8SequenceLength(text + i, size_t(length - i));
    if (n < 2) return CharWidth(screen, text[i]);
    *bytes = n;
    return CodePointWidth(screen, DecodeUtf8Sequence(text + i, n));
}

// The UTF-8 row's column whose character holds `offset` pixels from the start of the text, and
// the width of the characters before it: always the first byte of a character.
int32_t Utf8Column(const EditScreen& screen, const uint8_t* text, int32_t count, int32_t offset,
                   int32_t* before) {
    *before = 0;
    if (offset <= 0) return 0;
    int32_t column = 0;
    while (column < count) {
        int32_t bytes = 1;
        const int32_t w = Utf8CharAt(screen, text, count, column, &bytes);
        if (*before + w > offset) return column;
        *before += w;
        column += bytes;
    }
    // Past the text: whole blanks.
    const int32_t blank = BlankWidth(screen);
    const int32_t blanks = (offset - *before) / blank;
    *before += blanks * blank;
    return column + blanks;
}

int32_t ColumnAtOffset(const EditScreen& screen, const uint8_t* text, int32_t count,
                       int32_t left_pixel, int32_t offset, int32_t margin, int32_t* start_x,
                       RowCoding coding) {
    int32_t result;
    if (coding == RowCoding::kUtf8) {
        int32_t before = 0;
        result = Utf8Column(screen, text, count, offset, &before);
        *start_x = margin + before - offset;
    } else if (screen.fixed_pitch) {
        const int32_t average = std::max(screen.character_width, 1);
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

RowCoding CodingOfLine(const uint8_t* text, int64_t length) {
    return length > 0 && IsMultibyteUtf8(text, size_t(length)) ? RowCoding::kUtf8
                                                               : RowCoding::kBytes;
}

int32_t CharWidth(const EditScreen& screen, uint8_t c) {
    if (screen.fixed_pitch || !screen.width_table) return screen.character_width;
    return (*screen.width_table)[c];
}

int32_t CodePointWidth(const EditScreen& screen, char32_t character) {
    if (character <= 0xFF) return CharWidth(screen, uint8_t(character));
    if (screen.char_widths) {
        auto it = screen.char_widths->find(character);
        if (it != screen.char_widths->end()) return it->second;
    }
    ScreenHost* host = CurrentScreenHost();
    int32_t width = host != nullptr ? host->CharWidth(screen.paint_context, character) : -1;
    if (width < 0) width = screen.character_width;
    if (screen.fixed_pitch && width > 0) {
        // Whole cells, at least one: the text after a wide character stays on the grid.
        const int32_t cell = std::max(screen.character_width, 1);
        width = std::max<int32_t>(1, (width + cell / 2) / cell) * cell;
    }
    if (screen.char_widths) (*screen.char_widths)[character] = width;
    return width;
}

void ByteWidths(const EditScreen& screen, const uint8_t* text, int32_t length, int32_t from,
                int32_t n, RowCoding coding, int32_t* widths) {
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = from + k;
        if (coding != RowCoding::kUtf8 || i >= length) {
            widths[k] = i < length ? CharWidth(screen, text[i]) : BlankWidth(screen);
        } else if (IsUtf8Continuation(text[i])) {
            widths[k] = 0;
        } else {
            int32_t bytes = 1;
            widths[k] = Utf8CharAt(screen, text, length, i, &bytes);
        }
    }
}

int32_t CharLengthAt(const uint8_t* text, int32_t length, int32_t column, RowCoding coding) {
    if (coding != RowCoding::kUtf8 || column < 0 || column >= length || text[column] < 0x80)
        return 1;
    return std::max(Utf8SequenceLength(text + column, size_t(length - column)), 1);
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
                      int32_t n, RowCoding coding) {
    if (n <= 0) return 0;
    if (coding == RowCoding::kUtf8) {
        // A column inside a sequence adds nothing: its character was counted at its first byte.
        const int64_t end = int64_t(from) + n;
        int64_t sum = 0;
        int32_t i = std::max(from, 0);
        while (i < length && i < end) {
            if (IsUtf8Continuation(text[i])) {
                ++i;
                continue;
            }
            int32_t bytes = 1;
            sum += Utf8CharAt(screen, text, length, i, &bytes);
            i += bytes;
        }
        sum += std::max<int64_t>(end - std::max<int64_t>(i, from), 0) * BlankWidth(screen);
        return Saturate(sum);
    }
    if (screen.fixed_pitch || !screen.width_table) {
        return Saturate(int64_t(n) * screen.character_width);
    }
    const int64_t end = int64_t(from) + n;
    const int64_t in_text_end = std::clamp<int64_t>(end, from, std::max(length, from));
    int64_t sum = from < length ? TextWidth(screen, text + from, int32_t(in_text_end - from)) : 0;
    sum += (end - std::max<int64_t>(in_text_end, from)) * BlankWidth(screen);
    return Saturate(sum);
}

int32_t ColumnAtPixel(const EditScreen& screen, int32_t row, const uint8_t* text, int32_t count,
                      int32_t left_pixel, int32_t x, int32_t* start_x, RowCoding coding) {
    const int32_t margin = RowTextStart(screen, row);
    x = std::clamp(x, screen.text_margin, std::max(screen.text_margin, screen.width - 1));
    return ColumnAtOffset(screen, text, count, left_pixel, left_pixel + x - margin, margin,
                          start_x, coding);
}

int32_t NearestColumnFromPixel(const EditScreen& screen, int32_t row, const uint8_t* text,
                               int32_t length, int32_t left_pixel, int32_t x, RowCoding coding) {
    const int32_t margin = RowTextStart(screen, row);
    x = std::clamp(x, screen.text_margin, std::max(screen.text_margin, screen.width - 1));
    const int32_t offset = left_pixel + x - margin;
    int32_t column = 0;
    int32_t running = 0;
    if (coding == RowCoding::kUtf8) {
        while (column < length) {
            int32_t bytes = 1;
            const int32_t w = Utf8CharAt(screen, text, length, column, &bytes);
            if (w > 0 && running + w / 2 >= offset) return column;
            running += w;
            column += bytes;
        }
        // Past the text: the blank boundary nearest to the offset.
        const int32_t blank = BlankWidth(screen);
        return column + std::max(0, (offset - running + (blank - 1) / 2) / blank);
    }
    for (;;) {
        const int32_t w = WidthAt(screen, text, length, column);
        if (w == 0 || running + w / 2 >= offset) break;
        running += w;
        ++column;
    }
    return column;
}

int32_t ColumnAtTextX(const EditScreen& screen, int32_t row, const uint8_t* text, int32_t count,
                      int32_t x, RowCoding coding) {
    const int32_t margin = RowTextStart(screen, row);
    int32_t start_x = 0;
    return ColumnAtOffset(screen, text, count, 0, std::max(x, 0), margin, &start_x, coding);
}

}  // namespace engine
