/*
 * Decodes bitmap data into pixels, makes a window-system bitmap of them and wraps it in a
 * PictureRecord. Both accepted data types are first brought to the same form, a pointer to the
 * info header, so the rest of the code has one path. The window system must be initialized before
 * a picture can be made.
 */
#include "desktop/controls/pictures/picture_record.h"

#include <algorithm>
#include <new>

#include "common/error_codes.h"
#include "desktop/controls/pictures/bitmap_file_format.h"
#include "desktop/controls/pictures/bitmap_pixels.h"
#include "engine/macro/modules/module_format.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Pixels per metre to thousandths of a pixel per inch (254 / 10 = 25.4 mm per inch x 1000 /
// 1000), truncated, kept within 32 bits.
int32_t ThousandthsPerInch(int32_t pels_per_metre) {
    // The product is taken in 64 bits, since it can exceed 32. For example 3780 pixels per metre
    // give 96012, that is 96.012 per inch.
    const int64_t value = int64_t(pels_per_metre) * 254 / 10;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t CreatePictureFromBitmap(const uint8_t* data, int64_t length, int32_t type,
                                PictureRecord** out) {
    *out = nullptr;
    if (type == kPictureFromFileImage) {
        if (length < kBitmapFileHeaderBytes) return kErrInvalidBitmapFile;
        data += kBitmapFileHeaderBytes;
        length -= kBitmapFileHeaderBytes;
    } else if (type != kPictureFromInfoHeader) {
        return kErrUnsupportedGraphicsFormat;
    }
    // Bitmaps live in the window system's session: without one none can be made.
    if (!winsys::IsInitialized()) return kErrInsufficientMemory;
    DecodedBitmap pixels;
    // The button color is read at each call and goes into the decoded pixels, so a picture already
    // made keeps the old color when the system color changes.
    const uint32_t button = uint32_t(winsys::QuerySysColor(winsys::SYSCLR_BUTTONMIDDLE));
    if (const int32_t rc = DecodeBitmapPixels(data, length, button, &pixels)) return rc;

    auto* picture = new (std::nothrow) PictureRecord;
    if (picture == nullptr) return kErrInsufficientMemory;
    picture->width = pixels.width;
    picture->height = pixels.height;
    // A 12-byte core header has no resolution fields; the record then keeps its default
    // resolution.
    if (GetU32(data) != uint32_t(kBitmapCoreHeaderBytes)) {
        const BitmapInfoFields f = ReadBitmapInfoFields(data);
        if (f.x_pels_per_metre != 0) {
            picture->x_resolution = ThousandthsPerInch(f.x_pels_per_metre);
            picture->y_resolution = ThousandthsPerInch(f.y_pels_per_metre);
        }
    }
    picture->bitmap = winsys::CreateBitmap(pixels.width, pixels.height, pixels.argb.data());
    if (picture->bitmap == 0) {
        // The record has not been handed out yet, so it is freed here and *out stays null.
        delete picture;
        return kErrInsufficientMemory;
    }
    *out = picture;
    return 0;
}

void FreePicture(PictureRecord* picture) {
    if (picture == nullptr) return;
    // A session that ended took its bitmaps with it.
    if (winsys::IsInitialized()) winsys::DeleteBitmap(picture->bitmap);
    delete picture;
}

}  // namespace desktop
