/*
 * Builds the new row images of a screen record. BeginScreenLine empties a row, the append calls
 * then add bytes and their colors at its end, and the setters store single attributes. Text and
 * color buffers share one count, so the two advance together. NewRow is the common gate: it gives
 * null for a row out of range or when no rows are allocated, and the callers then do nothing. A
 * row has to be marked UTF-8 before its text is appended if it is to use the whole buffer.
 */
#include "engine/display/screen/screen_line_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

void ScreenLinesDeleter::operator()(ScreenLine* rows) const { FreeScreenLines(rows); }

ScreenLine* AllocScreenLines(int32_t count, int32_t characters) {
    if (count <= 0 || characters <= 0) return nullptr;
    const int32_t capacity = RowBufferBytes(characters);
    // Headers first: sizeof(ScreenLine) keeps the byte buffers behind them aligned enough.
    const size_t headers = size_t(count) * sizeof(ScreenLine);
    // The factor 2 covers text and colors: 3 rows of 400 bytes need 2400 bytes, and row 1's text
    // starts 800 bytes after row 0's.
    const size_t buffers = size_t(count) * size_t(capacity) * 2;
    auto* block = static_cast<uint8_t*>(std::calloc(1, headers + buffers));
    if (block == nullptr) return nullptr;
    auto* rows = reinterpret_cast<ScreenLine*>(block);
    uint8_t* next = block + headers;
    for (int32_t i = 0; i < count; ++i) {
        rows[i].text = next;
        rows[i].colors = next + capacity;
        next += size_t(capacity) * 2;
    }
    return rows;
}

// Headers and buffers are one allocation, so this single call releases everything; a row's text or
// colors pointer must not be freed by itself.
void FreeScreenLines(ScreenLine* rows) { std::free(rows); }

ScreenLine* NewRow(EditScreen* screen, int32_t row) {
    if (row < 0 || row >= screen->row_count || !screen->new_rows) return nullptr;
    return screen->new_rows.get() + row;
}

void BeginScreenLine(EditScreen* screen, int32_t row, int32_t x, int32_t row_flag,
                     int32_t margin_color) {
    ScreenLine* line = NewRow(screen, row);
    if (line == nullptr) return;
    // The old bytes stay in the buffers, hidden by the zero count. The tail color is not reset
    // here and keeps its value until SetLineTailColor.
    line->count = 0;
    line->x = x;
    line->row_flag = row_flag;
    line->margin_color = margin_color != 0 ? margin_color : screen->default_margin_color;
    line->picture = 0;
    line->picture_index = 0;
    line->indent_x = 0;
    line->picture_left = 0;
    line->utf8 = 0;
    line->band_color = 0;
    std::memset(line->line_number, ' ', sizeof line->line_number);
}

namespace {

// A table given by the caller wins over the screen's glyph table; a null result means that bytes
// are stored unchanged.
const uint8_t* TableOf(const EditScreen& screen, const uint8_t* table) {
    if (table != nullptr) return table;
    return screen.glyph_table ? screen.glyph_table->data() : nullptr;
}

// The bytes the row may hold: as many as the capacity counts characters for a byte row, the
// whole buffer for a UTF-8 row.
int32_t RowLimit(const EditScreen& screen, const ScreenLine& line) {
    return line.utf8 ? RowBufferBytes(screen.capacity) : screen.capacity;
}

// Room left in the row, or 0 when the row is not there.
int32_t Room(const EditScreen& screen, const ScreenLine* line) {
    return line == nullptr ? 0 : std::max(0, RowLimit(screen, *line) - line->count);
}

}  // namespace

void AppendRunOneColor(EditScreen* screen, const uint8_t* table, int32_t row, const uint8_t* chars,
                       int32_t n, uint8_t color) {
    ScreenLine* line = NewRow(screen, row);
    const bool repeat = n < 0;
    const int32_t wanted = repeat ? -n : n;
    // Room is 0 for a missing row, so the test below also keeps a null line from being used. With
    // room for 5, n = -8 writes 5 copies of chars[0].
    const int32_t take = std::min(wanted, Room(*screen, line));
    if (take <= 0) return;
    table = TableOf(*screen, table);
    uint8_t* text = line->text + line->count;
    for (int32_t i = 0; i < take; ++i) {
        const uint8_t c = repeat ? chars[0] : chars[i];
        text[i] = table != nullptr ? table[c] : c;
    }
    std::memset(line->colors + line->count, color, size_t(take));
    line->count += take;
}

void AppendRunColors(EditScreen* screen, const uint8_t* table, int32_t row, const uint8_t* chars,
                     int32_t n, const uint8_t* colors) {
    ScreenLine* line = NewRow(screen, row);
    // A negative n is no repeat count here: it makes take negative and nothing is appended.
    const int32_t take = std::min(n, Room(*screen, line));
    if (take <= 0) return;
    table = TableOf(*screen, table);
    for (int32_t i = 0; i < take; ++i) {
        line->text[line->count + i] = table != nullptr ? table[chars[i]] : chars[i];
    }
    std::memcpy(line->colors + line->count, colors, size_t(take));
    line->count += take;
}

void SetLineTailColor(EditScreen* screen, int32_t row, uint8_t color) {
    if (ScreenLine* line = NewRow(screen, row)) line->tail_color = color;
}

void SetLineUtf8(EditScreen* screen, int32_t row) {
    if (ScreenLine* line = NewRow(screen, row)) line->utf8 = 1;
}

void SetLineBand(EditScreen* screen, int32_t row, int32_t color) {
    if (ScreenLine* line = NewRow(screen, row)) line->band_color = color;
}

void SetLineNumberText(EditScreen* screen, int32_t row, const char* text) {
    ScreenLine* line = NewRow(screen, row);
    if (line == nullptr) return;
    // The clamp bounds the copy whatever width the screen holds. The text must have at least n
    // readable bytes, because the copy does not stop at a terminator.
    const int32_t n = std::clamp(screen->line_number_width, 0, kLineNumberWidthMax);
    std::memcpy(line->line_number, text, size_t(n));
}

void SetLinePicture(EditScreen* screen, int32_t row, int32_t picture) {
    if (ScreenLine* line = NewRow(screen, row)) line->picture = picture;
}

void SetLinePictureIndent(EditScreen* screen, int32_t row, int32_t left_pixel, int32_t picture,
                          int32_t indent_x) {
    ScreenLine* line = NewRow(screen, row);
    if (line == nullptr) return;
    line->picture_left = left_pixel;
    line->picture_index = picture;
    line->indent_x = indent_x;
}

void SetCellColor(EditScreen* screen, int32_t column, int32_t row, uint8_t color) {
    ScreenLine* line = NewRow(screen, row);
    // The limit is checked before any padding, so the blanks written below stay inside the
    // buffers.
    if (line == nullptr || column < 0 || column >= RowLimit(*screen, *line)) return;
    if (column >= line->count) {
        // With count 3 and column 6, pad is 4: columns 3 to 6 become blanks in the tail color,
        // count becomes 7, and column 6 then takes its own color.
        const int32_t pad = column + 1 - line->count;
        std::memset(line->text + line->count, ' ', size_t(pad));
        std::memset(line->colors + line->count, line->tail_color, size_t(pad));
        line->count = column + 1;
    }
    line->colors[column] = color;
}

int32_t LineTextX(const EditScreen& screen, int32_t row) {
    if (row < 0 || row >= screen.row_count || !screen.new_rows) return screen.text_margin;
    const ScreenLine& line = screen.new_rows.get()[row];
    return screen.text_margin + line.indent_x + screen.list_picture.cell_width +
           screen.list_picture.indent_step;
}

}  // namespace engine
