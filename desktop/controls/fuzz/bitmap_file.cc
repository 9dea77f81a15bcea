// Bitmap files as pictures: the classification and its offset checks, the conversion of a
// 64-byte header, and the decoding of the pixels, both of a whole file image and of the same
// bytes taken as a stored picture's info header (as a damaged state file could hand them in).
#include <cstring>
#include <vector>

#include "desktop/controls/pictures/bitmap_file_format.h"
#include "desktop/controls/pictures/bitmap_pixels.h"
#include "fuzz/replay.h"

namespace desktop {

namespace {

constexpr uint32_t kButtonFace = 0xCCCCCC;

void Decode(const uint8_t* info, int64_t length) {
    DecodedBitmap pixels;
    if (DecodeBitmapPixels(info, length, kButtonFace, &pixels) == 0 &&
        pixels.argb.size() != size_t(int64_t(pixels.width) * pixels.height))
        __builtin_trap();
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 22)) return 0;
    // A copy of exactly the input's size, so that any read past it is caught.
    std::vector<uint8_t> file(data, data + size);
    const int32_t kind = ClassifyPictureData(file.data(), int64_t(size));
    if (kind == kPictureBitmap64) {
        int32_t length = int32_t(size);
        ConvertBitmapHeader64To40(file.data(), &length);
        if (ClassifyPictureData(file.data(), length) != kPictureBitmap40) __builtin_trap();
        file.resize(size_t(length));
    }
    if (kind == kPictureBitmap40 || kind == kPictureBitmap12 || kind == kPictureBitmap64) {
        std::vector<uint8_t> info(file.begin() + 14, file.end());
        Decode(info.data(), int64_t(info.size()));
    }
    Decode(data, int64_t(size));
    return 0;
}

}  // namespace desktop
