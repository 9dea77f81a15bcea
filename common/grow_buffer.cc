/*
 * Cuts a byte range out of a buffer in place and updates the caller's length.
 */
#include "common/grow_buffer.h"

#include <cstring>

namespace common {

void DeleteFromBuffer(char* bytes, int32_t* length, int32_t start, int32_t count) {
    const int32_t len = *length;
    if (start < 1 || start > len || count < 0) return;
    // Subtracting avoids overflow in start + count. Length 5, start 4, count 2: 2 >= 2, so the
    // length becomes 3.
    if (count >= len - start + 1) {
        *length = start - 1;
        return;
    }
    std::memmove(bytes + start - 1, bytes + start - 1 + count, size_t(len - start + 1 - count));
    *length = len - count;
}

}  // namespace common
