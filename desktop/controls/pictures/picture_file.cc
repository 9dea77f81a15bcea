/*
 * Loads a bitmap file into a single pool block and rewrites it in place as a stored picture image.
 * ReadFileWithPrefix leaves room for the 4-byte prefix in front of the file's bytes;
 * LoadBitmapFileImage then checks the kind, shortens a 64-byte header and slides the data down
 * over the file header. The block passes to the caller only on success.
 */
#include "desktop/controls/pictures/picture_file.h"

#include <cstring>

#include "common/error_codes.h"
#include "common/file_io.h"
#include "common/suballoc.h"
#include "desktop/controls/pictures/bitmap_file_format.h"

namespace desktop {

int32_t ReadFileWithPrefix(const char* name, int32_t prefix, uint8_t** block, int32_t* total) {
    *block = nullptr;
    *total = 0;
    const int handle = NXFILEOPEN(name, kOpenReadDenyWrite);
    if (handle < 0) return handle;
    const int64_t size = NXFILESEEK(handle, 0, 2);
    if (size < 0 || NXFILESEEK(handle, 0, 0) < 0) {
        NXFILECLOSE(handle);
        return int32_t(size < 0 ? size : kErrReadingFile);
    }
    // Keeps the total within 32 bits: with a prefix of 4 the largest file accepted is 2147483643
    // bytes. The narrowing casts below rely on this.
    if (size > int64_t(INT32_MAX) - prefix) {
        NXFILECLOSE(handle);
        return kErrInsufficientMemory;
    }
    auto* bytes = static_cast<uint8_t*>(PoolAlloc(prefix + size));
    if (bytes == nullptr) {
        NXFILECLOSE(handle);
        return kErrInsufficientMemory;
    }
    int64_t done = 0;
    // A read may return fewer bytes than asked for, so the loop goes on until the size measured at
    // the start is reached.
    while (done < size) {
        const int32_t got = NXFILEREAD(handle, bytes + prefix + done, int32_t(size - done));
        if (got <= 0) {
            NXFILECLOSE(handle);
            PoolFree(bytes);
            // A file that shrank while it was read is as unreadable as one that failed.
            return got < 0 ? got : kErrReadingFile;
        }
        done += got;
    }
    NXFILECLOSE(handle);
    *block = bytes;
    *total = int32_t(prefix + size);
    return 0;
}

int32_t LoadBitmapFileImage(const char* name, uint8_t** image, int32_t* length) {
    *image = nullptr;
    *length = 0;
    uint8_t* block = nullptr;
    int32_t total = 0;
    if (const int32_t rc = ReadFileWithPrefix(name, kStoredPictureHeaderBytes, &block, &total))
        return rc;
    uint8_t* file = block + kStoredPictureHeaderBytes;
    int32_t file_length = total - kStoredPictureHeaderBytes;
    const int32_t kind = ClassifyPictureData(file, file_length);
    if (kind != kPictureBitmap40 && kind != kPictureBitmap12 && kind != kPictureBitmap64) {
        PoolFree(block);
        return kind < 0 ? kind : kErrUnsupportedGraphicsFormat;
    }
    // Has to come before the move, as it works on the image with its file header and updates
    // file_length.
    if (kind == kPictureBitmap64) ConvertBitmapHeader64To40(file, &file_length);
    // Source and target overlap, hence memmove: data at block offset 18 moves to offset 4. A
    // 1000-byte file moves 986 bytes and gives a length of 990.
    std::memmove(block + kStoredPictureHeaderBytes, file + kBitmapFileHeaderBytes,
                 size_t(file_length - kBitmapFileHeaderBytes));
    block[0] = kStoredPictureBitmap;
    block[1] = block[2] = block[3] = 0;
    *image = block;
    *length = kStoredPictureHeaderBytes + file_length - kBitmapFileHeaderBytes;
    return 0;
}

}  // namespace desktop
