// Reading picture files: a bitmap file becomes a stored picture image, the data a picture entry
// of the names table keeps (and the state file saves with it):
//
//   offset  width  field
//   0       1      format: 1, a bitmap follows
//   1       3      0
//   4       ...    the info header, color table and bits exactly as in the file (a 64-byte
//                  header already turned into a 40-byte one); the 14-byte file header is not kept
//
// So its length is the file's length minus 10 (minus 34 after a 64-byte header).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int32_t kStoredPictureHeaderBytes = 4;
inline constexpr uint8_t kStoredPictureBitmap = 1;

// The whole file in a new sub-allocator block behind `prefix` spare bytes; *total = prefix +
// the file's size. 0, the error of opening, seeking or reading it (the file layer's codes), or
// -8 "Insufficient memory" (also for a file too large for a 32-bit length).
int32_t ReadFileWithPrefix(const char* name, int32_t prefix, uint8_t** block, int32_t* total);

// Reads a bitmap file as a stored picture image (a new sub-allocator block the caller frees with
// PoolFree). 0, a file error, -2551 "Invalid bitmap file", or -2550 "Unsupported graphics
// format" (XPM files included).
int32_t LoadBitmapFileImage(const char* name, uint8_t** image, int32_t* length);

}  // namespace desktop
