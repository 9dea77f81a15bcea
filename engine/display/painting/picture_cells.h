// Drawing pictures of the names table: a picture is a strip of equal cells side by side; the
// margin and list pictures are strips of two, the image (cell 0, black where transparent) and
// its mask (cell 1, white where transparent, black where drawn). A picture is drawn
// transparently by combining the mask with the screen by AND and then the image by OR.
#pragma once

#include <cstdint>

#include "engine/display/painting/paint_target.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr uint8_t kRopMask = 0x88;   // source AND destination
inline constexpr uint8_t kRopImage = 0xEE;  // source OR destination

// Draws cell `cell` of a strip of `cells` cells of the picture at (x, y), width x height, by
// the raster operation. The source is the part of the cell from (src_x, src_y), src_w x src_h
// pixels; src_w below 0 takes one cell's width and the picture's full height. Nothing when the
// picture does not exist (size 0) or the strip has no cells.
void DrawPictureCell(PaintTarget& target, int32_t picture, int32_t x, int32_t y, int32_t width,
                     int32_t height, uint8_t rop, int32_t cells, int32_t cell, int32_t src_x,
                     int32_t src_y, int32_t src_w, int32_t src_h);

// A two-cell picture drawn transparently: cell 1 as the mask, then cell 0 as the image, each
// from the part of its cell given as in DrawPictureCell.
void DrawPictureStrip(PaintTarget& target, int32_t picture, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t src_x, int32_t src_y, int32_t src_w, int32_t src_h);

}  // namespace engine
