// Text in tab-separated columns, as bubble help and the controls show it.
//
// Column i of a text is its i-th tab-separated part. It starts where the widths put it: the
// first at x, each next one at the previous start plus the previous width. A part whose width
// is negative, or that has no width (past the count), is the last column: it runs to the end
// of the text, tabs and all. With no widths the whole text is one column.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"

namespace desktop {

// The x offset of the last column (the sum of the widths before it), and in *last_start the
// text from where that column starts. With a first width below 0: 0 and the whole text.
int32_t TabColumnOffset(std::string_view text, const int32_t* widths, int32_t count,
                        std::string_view* last_start);

// Draws the columns at (x, y) (the top of the text cell), each clipped to its column and to
// `rect`; with `opaque` the rectangle is filled with the back color first.
void DrawTabbedText(PaintContext* c, std::string_view text, bool opaque, const TopDownRect& rect,
                    const int32_t* widths, int32_t count, int32_t x, int32_t y);

}  // namespace desktop
