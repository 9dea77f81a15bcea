/*
 * Copies a text into a caller's buffer, cut to fit, and reports the full size needed.
 */
#include "common/text_out.h"

#include <algorithm>
#include <cstring>

namespace common {

void CopyTextOut(std::string_view text, char* buffer, int32_t size, int32_t* length) {
    if (buffer != nullptr && size > 0) {
        // size is at least 1 here, so size - 1 cannot wrap when made unsigned.
        const size_t n = std::min(text.size(), size_t(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    if (length != nullptr) *length = int32_t(text.size()) + 1;
}

}  // namespace common
