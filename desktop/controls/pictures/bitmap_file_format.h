// Bitmap files as pictures: telling what kind of picture data a block holds, checking that its
// offsets and sizes add up, and turning the 64-byte info header into the 40-byte one.
//
// Bitmap file image (integers little-endian; offsets from the start of the file):
//
//   offset  width  field
//   0       2      magic "BM"
//   2       4      file size
//   6       2      reserved
//   8       2      reserved
//   10      4      offset of the pixel bits from the start of the file
//   14      ...    info header, then color table, then bits
//
// Info header of 12 bytes (the 1.x form): u32 size (12), u16 width, u16 height, u16 planes,
// u16 bits per pixel; its color table has 3-byte entries (blue, green, red).
//
// Info header of 40 bytes, and the first 40 bytes of the 64-byte (2.x) header; offsets from
// the start of the info header:
//
//   0  u32 header size (40 or 64)     20  u32 image size in bytes
//   4  i32 width                      24  i32 horizontal resolution, pixels per metre
//   8  i32 height                     28  i32 vertical resolution
//   12 u16 planes                     32  u32 colors used (counts only when size >= 36)
//   14 u16 bits per pixel             36  u32 colors important
//   16 u32 compression (0 none, 1 run-length 8 bits, 2 run-length 4 bits, 3 color masks)
//
// The color table has 4-byte entries (blue, green, red, reserved); the 24 further bytes of a
// 64-byte header are not used. XPM text files are recognised only to be refused.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int32_t kBitmapFileHeaderBytes = 14;
inline constexpr int32_t kBitmapCoreHeaderBytes = 12;
inline constexpr int32_t kBitmapInfoHeaderBytes = 40;
inline constexpr int32_t kBitmapInfo2HeaderBytes = 64;
// The shortest bitmap file accepted: the file header and a 40-byte info header.
inline constexpr int32_t kBitmapMinimumFileBytes = 54;

// What ClassifyPictureData found.
enum PictureDataKind : int32_t {
    kPictureBitmap40 = 2,  // bitmap with a 40-byte info header
    kPictureXpm = 3,       // XPM text
    kPictureBitmap12 = 4,  // bitmap with a 12-byte info header
    kPictureBitmap64 = 5,  // bitmap with a 64-byte info header
};

// Where the parts of a bitmap with a 40- or 64-byte info header lie.
struct BitmapLayout {
    int64_t header_and_table = 0;  // bytes of the info header plus its color table (or masks)
    int64_t row_words = 0;         // row stride in 32-bit words (0 for run-length data)
    int64_t image_bytes = 0;       // bytes of the bits (negative for a negative height)
};

// The fields of a 40-byte info header (the first 40 bytes of a 64-byte one).
struct BitmapInfoFields {
    uint32_t header_size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bit_count = 0;
    uint32_t compression = 0;
    uint32_t image_size = 0;
    int32_t x_pels_per_metre = 0;
    int32_t y_pels_per_metre = 0;
    uint32_t colors_used = 0;
};
// Reads the fields; `info` must hold at least 40 bytes.
BitmapInfoFields ReadBitmapInfoFields(const uint8_t* info);
// The color count of an uncompressed table: the colors-used field when the header is at
// least 36 bytes and the field is non-zero, else 2 to the power of the bit count (0 at 24 bits
// and more).
int64_t ColorTableEntries(const BitmapInfoFields& f);

// The layout of a 40- or 64-byte info header (at least 40 bytes at `info`), or -2550 for a
// compression or bit count it does not support, -2551 for run-length data of image size 0.
int32_t ComputeBitmapLayout(const uint8_t* info, BitmapLayout* out);

// The kind of `length` bytes of picture data (a whole file image), or -2550 / -2551. The data
// is not changed. A 12-byte header is accepted without any further check.
int32_t ClassifyPictureData(const uint8_t* data, int64_t length);

// A file image of kind 5 in place: the 24 bytes that make a 64-byte header out of a 40-byte
// one go, the bits offset, file size and header size follow, *length shrinks by 24.
void ConvertBitmapHeader64To40(uint8_t* image, int32_t* length);

}  // namespace desktop
