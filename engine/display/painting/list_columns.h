// The columns of list views: a list line's text is split at tab characters into columns whose
// widths are the screen's column stops (column m starts where column m - 1 ends, one pixel
// further when grey column lines are drawn between them; the last column reaches at least to
// the right edge), and the column header above the rows.
#pragma once

#include <cstdint>

#include "engine/display/painting/paint_pass.h"
#include "engine/display/painting/paint_target.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// True when the rows of the screen are drawn in columns.
bool DrawsListColumns(const EditScreen& screen);

// Draws the whole row in its columns, in the colors of its tail color, each piece clipped to
// its column and the column filled.
void PaintListColumns(PaintPass& pass, int32_t row);

// Draws the column header (button face, each column's edges, sunken when pressed, and its
// caption) where `rect` reaches into it, and makes the column stops follow the header's
// column widths.
void DrawColumnHeaders(EditScreen* screen, PaintTarget& target, const PaintRect& rect);

}  // namespace engine
