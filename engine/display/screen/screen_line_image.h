// Row images: the arrays of `ScreenLine` a screen record holds and the calls that fill one row
// (its start, runs of characters with their colors, tail color, line number, pictures, and
// the color of single cells).
//
// Rows outside the screen's row count and characters beyond its capacity are ignored: a row
// never grows past its buffers, whatever its text.
#pragma once

#include <cstdint>

#include "engine/display/screen/edit_screen.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The bytes of a row's text (and of its color) buffer for a capacity of `characters`.
inline int32_t RowBufferBytes(int32_t characters) { return characters * kRowBytesPerCharacter; }

// One zeroed block: `count` headers, then for each row a text and a color buffer of
// RowBufferBytes(characters) bytes that the headers point into. Null when memory is short or a
// size is not positive.
ScreenLine* AllocScreenLines(int32_t count, int32_t characters);
void FreeScreenLines(ScreenLine* rows);

// Starts a new image of the row: no characters, x, row flag, margin color (0 = the screen's
// default margin color). The line-number text is blanked and the pictures cleared.
void BeginScreenLine(EditScreen* screen, int32_t row, int32_t x, int32_t row_flag,
                     int32_t margin_color);

// Appends n characters in one color (n < 0: -n copies of chars[0]) through the display table
// (a code-page table, or the screen's glyph table when null).
void AppendRunOneColor(EditScreen* screen, const uint8_t* table, int32_t row, const uint8_t* chars,
                       int32_t n, uint8_t color);
// Appends n characters with their own colors.
void AppendRunColors(EditScreen* screen, const uint8_t* table, int32_t row, const uint8_t* chars,
                     int32_t n, const uint8_t* colors);

void SetLineTailColor(EditScreen* screen, int32_t row, uint8_t color);
// Marks the row's line as shown in UTF-8 (ScreenLine::utf8); a row begins as bytes.
void SetLineUtf8(EditScreen* screen, int32_t row);
// Lays the row on a band of the color's background (ScreenLine::band_color); 0 none.
void SetLineBand(EditScreen* screen, int32_t row, int32_t color);
// Copies line_number_width bytes of `text`.
void SetLineNumberText(EditScreen* screen, int32_t row, const char* text);
void SetLinePicture(EditScreen* screen, int32_t row, int32_t picture);
void SetLinePictureIndent(EditScreen* screen, int32_t row, int32_t left_pixel, int32_t picture,
                          int32_t indent_x);
// Sets the color of one character; a column past the row's text first pads the row with
// blanks in its tail color.
void SetCellColor(EditScreen* screen, int32_t column, int32_t row, uint8_t color);

// Pixel x where the text of a picture-list row starts.
int32_t LineTextX(const EditScreen& screen, int32_t row);

// The new image of a row; null outside the row count.
ScreenLine* NewRow(EditScreen* screen, int32_t row);

}  // namespace engine
