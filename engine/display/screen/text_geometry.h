// The geometry of a window that shows rows: row height, character widths, margins, visible rows
// and columns and the capacity of a row, from the window's fonts, pictures and size; the margin
// parts that change at refresh time (margin picture, line-number column, text margin); and the
// column stops of list views.
//
// All measuring goes through the installed ScreenHost. Sizes given in twips are converted with
// its twips per pixel: the layout values for margins, indents, row spacing and the cursor, the
// exact value for the line-number column.
//
// A set-up either completes or leaves the previous geometry whole: the width table, glyph table
// and both row arrays are replaced together.
#pragma once

#include <cstdint>

#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/screen_host.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// What the object model and the controls pass from window properties.
struct GeometryInputs {
    int32_t capacity_hint = -1;  // characters per row buffer; -1 or 0 computes it
    int32_t text_margin = 0;     // pixel x where rows start
    int32_t top = 0;             // extra pixels above the first row
    int32_t font = 0;            // font-table index; 0 the space's current font
    int32_t row_font = 0;        // the font that decides the row height; 0 the font
    int32_t list_picture = 0;    // picture of picture-list rows (property 57)
    int32_t design_size = 0;     // point size list pictures and spacings are given at (53)
    int32_t indent_step = 0;     // twips per indent level (54)
    int32_t spacing = 0;         // twips added to the row height (55)
    int32_t list_mode = 0;       // 1 list views, 0 editor text views
    int32_t max_rows = 0;        // 0 none, else at most this many visible rows + 1
    int32_t border = 0;          // border style bits
    bool frame_option = false;   // editor views: a frame around the cursor row
    int32_t margin_picture = 0;  // editor views: the default margin picture
    int32_t margin_color = kColorLineNumber;
};

// Results of the set-up.
inline constexpr int kGeometryOk = 0;
inline constexpr int kGeometryNoMemory = 1;

// Clears the record, remembers the window, opens its paint context and sets the geometry up
// with capacity hint -1. kGeometryNoMemory when memory is short (or no context can be had).
int InitEditScreen(EditScreen* screen, uint32_t window, GeometryInputs inputs);
// Computes every geometry field; kGeometryNoMemory leaves the old geometry.
int SetupEditScreenGeometry(EditScreen* screen, GeometryInputs inputs);
// Frees what the record owns: cursor, paint context, font set, tables and both row arrays.
void FreeEditScreen(EditScreen* screen);
// The row height a control would get, without changing any screen record.
int32_t ComputeLineHeight(int32_t context, GeometryInputs inputs, bool column_stops);

// Width and height of a picture of the names table; 0 x 0 for none, a negative index or one
// above 32000.
void GetPictureSize(int32_t picture, int32_t* width, int32_t* height);

// Lets the painter scroll windows instead of repainting moved rows; called once the engine has
// started (before that nothing on the screen is worth moving), unless the command line said
// "s2". The shut-down takes it back: a start in the same process begins without it, as the
// first did.
void EnableWindowScrolling();
void DisableWindowScrolling();
bool WindowScrollingEnabled();

// Pixels inset by a border style: 0x2 1, 0x4 or 0x8 2, 0x10 5, 0x20 3.
int32_t BorderInset(int32_t border);

// ---- Margins.
void SetTextLeftMargin(EditScreen* screen, int32_t x);
int32_t MarginPictureWidth(const EditScreen& screen, int32_t picture);
void SetMarginPicture(EditScreen* screen, int32_t picture);
// Average width x line-number characters + 35 twips (exact).
int32_t LineNumberColumnWidth(const EditScreen& screen);
// Chars above 10 count as 10. Moves the text margin and picture column by the column's width
// and recomputes the visible columns; the line numbers are repainted at the next paint.
void SetLineNumberWidth(EditScreen* screen, int32_t chars);

// ---- Column stops of list views.
// index -1 sets the flags word; 0..200 stop n (the array is made on first use and tabs then
// show as themselves); other indexes are ignored.
void SetColumnStop(EditScreen* screen, int32_t index, int32_t value);
// -1 the flags; 0..200 the stop (0 without stops); -2 frees the stops and answers 0.
int32_t GetColumnStop(EditScreen* screen, int32_t index);

}  // namespace engine
