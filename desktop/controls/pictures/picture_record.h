// Pictures made into window-system bitmaps: a PictureRecord holds the bitmap with its size in
// pixels and its resolution. It is created here and owned by whoever asked for it (the cache of
// picture entries, a help viewer's picture table), lives unchanged until FreePicture, and is
// freed only through it.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/core/pres_space.h"

namespace desktop {

// The resolution given to pictures whose header has none: 80 pixels per inch, in thousandths.
inline constexpr int32_t kDefaultPictureResolution = 81280;

struct PictureRecord {
    winsys::Hbitmap bitmap = 0;
    int32_t width = 0;   // pixels, from the info header
    int32_t height = 0;
    // Thousandths of a pixel per inch: the header's pixels per metre x 254 / 10 (truncated);
    // kDefaultPictureResolution for a 12-byte header or a horizontal resolution of 0.
    int32_t x_resolution = kDefaultPictureResolution;
    int32_t y_resolution = kDefaultPictureResolution;
};

// How CreatePictureFromBitmap reads its data.
inline constexpr int32_t kPictureFromInfoHeader = 1;  // an info header, its table and bits
inline constexpr int32_t kPictureFromFileImage = 2;   // a whole bitmap file image

// Makes a picture of `length` bytes of data; light grey in the table becomes the button color
// of the moment (SYSCLR_BUTTONMIDDLE). 0 with *out set, or -2550 "Unsupported graphics format"
// (also for another type), -2551 "Invalid bitmap file" for data that does not hold what its
// header says, -8 "Insufficient memory" when the bitmap cannot be made; nothing is left behind
// on failure. The data is not changed.
int32_t CreatePictureFromBitmap(const uint8_t* data, int64_t length, int32_t type,
                                PictureRecord** out);

// Deletes the picture's bitmap and frees the record; null is ignored.
void FreePicture(PictureRecord* picture);

// Entry point of this interface; so far only its tests call it.
inline int32_t GetPictureWidth(const PictureRecord& picture) {
    return picture.width;
}
// Entry point of this interface; so far only its tests call it.
inline int32_t GetPictureHeight(const PictureRecord& picture) {
    return picture.height;
}

}  // namespace desktop
