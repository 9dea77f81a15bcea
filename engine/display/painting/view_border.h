// The border of a view (list boxes and editor controls): drawn in the outermost pixels of the
// client area, as wide as the style's inset (text_geometry.h BorderInset).
//
// Styles: 0x2 a one-pixel line; 0x4 a two-pixel sunken edge; 0x8 a two-pixel raised edge;
// 0x10 a five-pixel frame (a dark line, three pixels of button face, a sunken edge); 0x20 a
// three-pixel frame (a dark line and a sunken edge).
#pragma once

#include <cstdint>

#include "engine/display/painting/paint_target.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Draws the border of a client area width x height pixels; nothing for a style without one.
void DrawViewBorder(PaintTarget& target, int32_t border, int32_t width, int32_t height);

// A three-dimensional edge one pixel wide: `top_left` on the top and left sides, `bottom_right`
// on the bottom and right sides.
void DrawEdge(PaintTarget& target, const PaintRect& r, int32_t top_left, int32_t bottom_right);

}  // namespace engine
