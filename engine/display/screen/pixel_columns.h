// Converting between pixels and character columns of a row, for fixed-pitch fonts (every
// character the average width) and proportional ones (the screen's width table).
//
// Columns are 0-based byte indexes into the row's text; characters past the end of the text
// count as blanks, so a pixel beyond the text still names a column.
//
// A row's coding says how its bytes become characters. Byte rows show one character per byte
// (ISO-8859-1). UTF-8 rows (a line that is valid UTF-8 and holds a character beyond ASCII; the
// decision is the line's, from all of its bytes) show each sequence as one character: its first
// byte takes the character's width and its other bytes take none, so a column found from a
// pixel is always the first byte of a character. Characters beyond ISO-8859-1 take the width
// the host measures (with its fallback fonts); in a fixed-pitch font that width is rounded to
// whole cells, so the columns of the text after it stay on the font's grid.
//
// Method for proportional byte rows: the column under a pixel offset is bracketed by growing an
// upper bound from an estimate (offset / average width), then found by bisection over the
// width of the characters before it. UTF-8 rows are walked character by character. Nothing is
// cached between calls but the widths of characters beyond ISO-8859-1 (in the screen record).
#pragma once

#include <cstdint>

#include "engine/display/screen/edit_screen.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

enum class RowCoding : uint8_t { kBytes = 0, kUtf8 = 1 };

// kUtf8 for a line of valid UTF-8 that holds a character beyond ASCII, else kBytes.
RowCoding CodingOfLine(const uint8_t* text, int64_t length);
inline RowCoding CodingOfRow(const ScreenLine& line) {
    return line.utf8 != 0 ? RowCoding::kUtf8 : RowCoding::kBytes;
}

// The width of one character in the screen's font.
int32_t CharWidth(const EditScreen& screen, uint8_t c);
// The width of any character (a code point) as a UTF-8 row shows it.
int32_t CodePointWidth(const EditScreen& screen, char32_t character);
// The sum of the widths of n characters (a byte row).
int32_t TextWidth(const EditScreen& screen, const uint8_t* text, int32_t n);
// The width of n columns from `from` of a row of `length` bytes; columns past `length` count
// as blanks.
int32_t TextSpanWidth(const EditScreen& screen, const uint8_t* text, int32_t length, int32_t from,
                      int32_t n, RowCoding coding = RowCoding::kBytes);
// The width of each byte of columns from .. from + n - 1 of a row of `length` bytes (n entries):
// what the painter spaces a UTF-8 row's bytes by.
void ByteWidths(const EditScreen& screen, const uint8_t* text, int32_t length, int32_t from,
                int32_t n, RowCoding coding, int32_t* widths);
// The number of bytes of the character that starts at `column` (1 in byte rows, past the
// text, and for bytes of no valid sequence).
int32_t CharLengthAt(const uint8_t* text, int32_t length, int32_t column, RowCoding coding);

// The column shown at window pixel x when the row is scrolled left by `left_pixel`; x is kept
// between the text margin and the width - 1. `*start_x` gets where the first visible character
// starts: for fixed-pitch byte rows margin - left_pixel mod average width; otherwise margin +
// the width of the characters before the column - the pixel offset.
int32_t ColumnAtPixel(const EditScreen& screen, int32_t row, const uint8_t* text, int32_t count,
                      int32_t left_pixel, int32_t x, int32_t* start_x,
                      RowCoding coding = RowCoding::kBytes);
// ColumnAtPixel with left pixel 0 and x measured from the text margin, not clipped on the right.
int32_t ColumnAtTextX(const EditScreen& screen, int32_t row, const uint8_t* text, int32_t count,
                      int32_t x, RowCoding coding = RowCoding::kBytes);

}  // namespace engine
