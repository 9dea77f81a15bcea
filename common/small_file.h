// Reading a small file into memory whole.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

// Reads the file `name` into one sub-allocator block with a zero byte after the data; the
// caller frees the block with PoolFree. Unless `keep_end_mark` is set, a final Ctrl-Z (26) is
// not counted in the length (it stays in the buffer, before the zero byte). Returns 0, or the
// open, seek or read error, or -8 "Insufficient memory" (also for a file too large for a
// 32-bit length); on an error nothing is allocated.
int ReadSmallFile(const char* name, char** buffer, int32_t* length, bool keep_end_mark);

// The same under the name the extension libraries use.
inline int ReadWholeFile(const char* name, char** buffer, int32_t* length, bool keep_end_mark) {
    return ReadSmallFile(name, buffer, length, keep_end_mark);
}

}  // namespace common
