#include "desktop/controls/pictures/bitmap_file_format.h"

#include <cstring>

#include "common/error_codes.h"
#include "engine/macro/modules/module_format.h"

namespace desktop {

namespace {

constexpr char kXpmMagic[] = "/* XPM */";
constexpr int32_t kXpmMagicBytes = 9;
constexpr int32_t kHeader64Extra = kBitmapInfo2HeaderBytes - kBitmapInfoHeaderBytes;

enum Compression : uint32_t { kNone = 0, kRunLength8 = 1, kRunLength4 = 2, kColorMasks = 3 };

// Row strides in 32-bit words by bit count (C division, as the file format's writers compute
// them: whole bytes first, then whole words).
int32_t UncompressedStride(int64_t w, uint16_t b, int64_t* stride) {
    switch (b) {
        case 1: *stride = ((w - 1) / 8 + 1 - 1) / 4 + 1; return 0;
        case 4: *stride = ((w - 1) / 2 + 1 - 1) / 4 + 1; return 0;
        case 8: *stride = (w - 1) / 4 + 1; return 0;
        case 24: *stride = (3 * w - 1) / 4 + 1; return 0;
        default: return kErrUnsupportedGraphicsFormat;
    }
}

// stride x 4 x h; |stride| < 2^33 and |h| < 2^31, so the product fits 66 bits: it is saturated
// to the int64 range, where it can only fail the length check as it should.
int64_t ImageBytes(int64_t stride, int32_t h) {
    __int128 bytes = __int128(stride) * 4 * h;
    if (bytes > INT64_MAX) return INT64_MAX;
    if (bytes < INT64_MIN) return INT64_MIN;
    return int64_t(bytes);
}

}  // namespace

BitmapInfoFields ReadBitmapInfoFields(const uint8_t* info) {
    BitmapInfoFields f;
    f.header_size = GetU32(info);
    f.width = int32_t(GetU32(info + 4));
    f.height = int32_t(GetU32(info + 8));
    f.planes = GetU16(info + 12);
    f.bit_count = GetU16(info + 14);
    f.compression = GetU32(info + 16);
    f.image_size = GetU32(info + 20);
    f.x_pels_per_metre = int32_t(GetU32(info + 24));
    f.y_pels_per_metre = int32_t(GetU32(info + 28));
    f.colors_used = GetU32(info + 32);
    return f;
}

int64_t ColorTableEntries(const BitmapInfoFields& f) {
    if (f.header_size >= 36 && f.colors_used != 0) return f.colors_used;
    return f.bit_count >= 24 ? 0 : int64_t(1) << f.bit_count;
}

int32_t ComputeBitmapLayout(const uint8_t* info, BitmapLayout* out) {
    const BitmapInfoFields f = ReadBitmapInfoFields(info);
    const int64_t s = f.header_size;
    BitmapLayout layout;
    switch (f.compression) {
        case kNone: {
            int64_t stride = 0;
            if (const int32_t rc = UncompressedStride(f.width, f.bit_count, &stride)) return rc;
            // A 24-bit image has no table, whatever the colors-used field says.
            const int64_t n = f.bit_count == 24 ? 0 : ColorTableEntries(f);
            layout.header_and_table = s + 4 * n;
            layout.row_words = stride;
            layout.image_bytes = ImageBytes(stride, f.height);
            break;
        }
        case kColorMasks: {
            int64_t stride = 0;
            if (f.bit_count == 16) {
                stride = (2 * int64_t(f.width) - 1) / 4 + 1;
            } else if (f.bit_count == 32) {
                stride = f.width;
            } else {
                return kErrUnsupportedGraphicsFormat;
            }
            layout.header_and_table = s + 12;
            layout.row_words = stride;
            layout.image_bytes = ImageBytes(stride, f.height);
            break;
        }
        case kRunLength8:
        case kRunLength4: {
            // The table is taken whole; the colors-used field is not consulted.
            if (f.bit_count == 4) {
                layout.header_and_table = s + 64;
            } else if (f.bit_count == 8) {
                layout.header_and_table = s + 1024;
            } else {
                return kErrUnsupportedGraphicsFormat;
            }
            if (f.image_size == 0) return kErrInvalidBitmapFile;
            layout.image_bytes = f.image_size;
            break;
        }
        default:
            return kErrUnsupportedGraphicsFormat;
    }
    *out = layout;
    return 0;
}

int32_t ClassifyPictureData(const uint8_t* data, int64_t length) {
    if (length >= kXpmMagicBytes && std::memcmp(data, kXpmMagic, kXpmMagicBytes) == 0)
        return kPictureXpm;
    if (length >= 2 && (data[0] != 'B' || data[1] != 'M')) return kErrInvalidBitmapFile;
    if (length < kBitmapMinimumFileBytes) return kErrInvalidBitmapFile;
    const uint8_t* info = data + kBitmapFileHeaderBytes;
    const uint32_t header_size = GetU32(info);
    if (header_size == uint32_t(kBitmapCoreHeaderBytes)) return kPictureBitmap12;
    if (header_size != uint32_t(kBitmapInfoHeaderBytes) &&
        header_size != uint32_t(kBitmapInfo2HeaderBytes))
        return kErrUnsupportedGraphicsFormat;
    if (GetU16(info + 12) != 1) return kErrUnsupportedGraphicsFormat;
    BitmapLayout layout;
    if (const int32_t rc = ComputeBitmapLayout(info, &layout)) return rc;
    const int64_t bits_offset = GetU32(data + 10);
    // Bits that would start past the end never add up, even when a negative height makes the
    // negative remainder match the image size.
    if (bits_offset > length || bits_offset - kBitmapFileHeaderBytes != layout.header_and_table ||
        length - bits_offset != layout.image_bytes)
        return kErrInvalidBitmapFile;
    return header_size == uint32_t(kBitmapInfoHeaderBytes) ? kPictureBitmap40 : kPictureBitmap64;
}

void ConvertBitmapHeader64To40(uint8_t* image, int32_t* length) {
    constexpr int32_t kEnd64 = kBitmapFileHeaderBytes + kBitmapInfo2HeaderBytes;
    constexpr int32_t kEnd40 = kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes;
    if (*length < kEnd64) return;  // not a checked kind-5 image
    PutU32(image + 10, GetU32(image + 10) - kHeader64Extra);
    std::memmove(image + kEnd40, image + kEnd64, size_t(*length - kEnd64));
    *length -= kHeader64Extra;
    PutU32(image + 2, uint32_t(*length));
    PutU32(image + kBitmapFileHeaderBytes, uint32_t(kBitmapInfoHeaderBytes));
}

}  // namespace desktop
