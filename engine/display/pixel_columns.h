// Converting between pixels and character columns of a row, for fixed-pitch fonts (every
// character the average width) and proportional ones (the screen's width table).
//
// Columns are 0-based indexes into the row's text; characters past the end of the text count
// as blanks, so a pixel beyond the text still names a column.
//
// Method for proportional rows: the column under a pixel offset is bracketed by growing an
// upper bound from an estimate (offset / average width), then found by bisection over the
// width of the characters before it. Nothing is cached between calls.
#pragma once

#include <cstdint>

#include "engine/display/edit_screen.h"

// The width of one character in the screen's font.
int32_t CharWidth(const EditScreen& screen, uint8_t c);
// The sum of the widths of n characters.
int32_t TextWidth(const EditScreen& screen, const uint8_t* text, int32_t n);
// The width of n characters from `from`; characters past `length` count as blanks.
int32_t TextSpanWidth(const EditScreen& screen, const uint8_t* text, int32_t length, int32_t from,
                      int32_t n);

// The column shown at window pixel x when the row is scrolled left by `left_pixel`; x is kept
// between the text margin and the width - 1. `*start_x` gets where the first visible character
// starts: for fixed pitch margin - left_pixel mod average width; for proportional fonts margin +
// the width of the characters before the column - the pixel offset.
int32_t ColumnAtPixel(const EditScreen& screen, int32_t row, const uint8_t* text, int32_t count,
                      int32_t left_pixel, int32_t x, int32_t* start_x);
// The column boundary nearest to pixel x: characters are counted while the running width plus
// half the next character's width stays below the offset (a zero-width character stops).
int32_t NearestColumnFromPixel(const EditScreen& screen, int32_t row, const uint8_t* text,
                               int32_t length, int32_t left_pixel, int32_t x);
// ColumnAtPixel with left pixel 0 and x measured from the text margin, not clipped on the right.
int32_t ColumnAtTextX(const EditScreen& screen, int32_t row, const uint8_t* text, int32_t count,
                      int32_t x);
