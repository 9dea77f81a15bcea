// The functions of pixel_columns.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/display/screen/pixel_columns.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The column boundary nearest to pixel x: characters are counted while the running width plus
// half the next character's width stays below the offset (in a byte row a zero-width character
// stops; in a UTF-8 row it is passed, so the boundary is never inside a sequence).
int32_t NearestColumnFromPixel(const EditScreen& screen, int32_t row, const uint8_t* text,
                               int32_t length, int32_t left_pixel, int32_t x,
                               RowCoding coding = RowCoding::kBytes);

}  // namespace engine
