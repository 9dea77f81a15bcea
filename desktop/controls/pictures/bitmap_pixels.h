// The pixels of a bitmap: an info header with its color table and bits, as a picture entry
// keeps it (or as it follows the file header in a bitmap file), turned into 32-bit ARGB rows
// from the top, the form the window system's bitmaps are made from.
//
// Accepted: the 12-byte header with 1, 4, 8 or 24 bits per pixel (3-byte table entries); the
// 40- and 64-byte headers uncompressed with 1, 4, 8 or 24 bits, run-length coded with 4 or 8
// bits, and with three color masks at 16 or 32 bits. The table and bits are located as the
// classification of bitmap files lays them out (bitmap_file_format.h); the 12-byte header's
// bits follow its full table. Nothing is read outside the given bytes: data that does not hold
// what its header says is refused.
//
// Table entries of pure light grey (192, 192, 192) of the 40- and 64-byte headers take the
// given button color, so pictures drawn on buttons and lists blend with the button face; the
// data itself is never changed.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// The largest picture made, in pixels (4096 x 4096): more is refused as out of memory.
inline constexpr int64_t kMaxPicturePixels = int64_t(1) << 24;

struct DecodedBitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;  // width x height, top row first, alpha 0xFF
};

// Decodes `length` bytes from the info header on. 0, -2550 "Unsupported graphics format" for a
// header size, bit count or compression not listed, -2551 "Invalid bitmap file" for data that
// does not hold the table or the bits, or a width or height of 0 or less, -8 "Insufficient
// memory" above kMaxPicturePixels.
int32_t DecodeBitmapPixels(const uint8_t* info, int64_t length, uint32_t button_rgb,
                           DecodedBitmap* out);

}  // namespace desktop
