/*
 * Turns a cell number into a source rectangle within the strip and passes it to the target's
 * DrawPicture; DrawPictureStrip does this twice to get transparency.
 */
#include "engine/display/painting/picture_cells.h"

#include "engine/display/screen/text_geometry.h"

namespace engine {

void DrawPictureCell(PaintTarget& target, int32_t picture, int32_t x, int32_t y, int32_t width,
                     int32_t height, uint8_t rop, int32_t cells, int32_t cell, int32_t src_x,
                     int32_t src_y, int32_t src_w, int32_t src_h) {
    int32_t picture_width = 0, picture_height = 0;
    GetPictureSize(picture, &picture_width, &picture_height);
    if (picture_width <= 0 || picture_height <= 0 || cells <= 0 || width <= 0 || height <= 0)
        return;
    // A strip 32 pixels wide with two cells gives 16, so cell 1 with src_x 3 starts at 19.
    const int32_t cell_width = picture_width / cells;
    if (src_w < 0) {
        src_x = src_y = 0;
        src_w = cell_width;
        src_h = picture_height;
    }
    const int32_t left = cell * cell_width + src_x;
    target.DrawPicture(picture, {x, y, x + width, y + height},
                       {left, src_y, left + src_w, src_y + src_h}, rop);
}

void DrawPictureStrip(PaintTarget& target, int32_t picture, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t src_x, int32_t src_y, int32_t src_w, int32_t src_h) {
    // The mask must come first: AND blackens the pixels to be drawn and OR then sets the image
    // there. In the other order the mask would wipe the image out.
    DrawPictureCell(target, picture, x, y, width, height, kRopMask, 2, 1, src_x, src_y, src_w,
                    src_h);
    DrawPictureCell(target, picture, x, y, width, height, kRopImage, 2, 0, src_x, src_y, src_w,
                    src_h);
}

}  // namespace engine
