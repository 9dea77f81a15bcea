// Compare and paint: after the row images of a window were rebuilt, each new image is compared
// with the previous one (what the screen shows) and only the difference is drawn: a scrolled
// block of rows is moved with one scroll, a row whose text changed from some column on is
// redrawn from that column to the right edge, a row whose colors alone changed is redrawn over
// the changed span, and an unchanged row costs a comparison. Text is drawn in runs of one
// color index (color_pool.h). The painter also draws the line-number margin, the tail of each
// row, the guide line and the focus rectangle, and erases what lies outside the rows.
//
// Painting copies what it drew into the previous images, so after a paint they equal the new
// ones. Anything that paints outside the comparer must mark the rows it covered unknown
// (InvalidateRowBand, EraseEditWindowMargins).
#pragma once

#include <cstdint>

#include "engine/display/painting/paint_target.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Compares and paints rows 0 .. row_count - 1 of the screen.
void ComparePaintRows(EditScreen* screen, int32_t row_count, PaintTarget& target);

// Fills the row's margin with the background of its margin color: from x 0 to the text
// margin, or for a picture-list row to its indent x plus its picture left.
void EraseRowPictureArea(EditScreen* screen, PaintTarget& target, int32_t row);

// Paints everything of the rectangle that is not a row (with three-dimensional row frames the
// whole rectangle), the view's border and a list's column header, and marks the rows it meets
// unknown, so that the next comparison repaints them whole.
void EraseEditWindowMargins(EditScreen* screen, PaintTarget& target, int32_t color,
                            const PaintRect& rect, int32_t row_count);

// The guide-line column; only fixed-pitch views keep it; 0 or less: none.
void SetGuideLineColumn(EditScreen* screen, int32_t column);

// The top pixel of a row.
int32_t RowTop(const EditScreen& screen, int32_t row);

}  // namespace engine
