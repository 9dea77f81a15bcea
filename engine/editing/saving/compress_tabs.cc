/*
 * Walks the text with a read and a write position, shortening full groups until a quote or a tail
 * of at most 8 bytes ends the loop.
 */
#include "engine/editing/saving/compress_tabs.h"

#include <cstring>

namespace engine {

namespace {

constexpr int64_t kTabWidth = 8;

}  // namespace

int64_t CompressTabs(uint8_t* out, const uint8_t* text, int64_t length) {
    int64_t in = 0, written = 0;
    while (length - in > kTabWidth) {
        const uint8_t* group = text + in;
        int64_t kept = kTabWidth;  // bytes up to the group's last non-blank
        while (kept > 0 && group[kept - 1] == ' ') --kept;
        for (int64_t k = 0; k < kept; ++k) {
            if (group[k] == '"' || group[k] == '\'') {
                std::memmove(out + written, group, size_t(length - in));
                return written + (length - in);
            }
        }
        // A single trailing blank is kept, since a tab would save nothing: "abcdefg" and one blank
        // has kept 7 and stays 8 bytes, while "ab" and six blanks has kept 2 and becomes 3.
        if (kTabWidth - kept < 2) {
            std::memmove(out + written, group, kTabWidth);
            written += kTabWidth;
        } else {
            std::memmove(out + written, group, size_t(kept));
            written += kept;
            out[written++] = '\t';
        }
        in += kTabWidth;
    }
    std::memmove(out + written, text + in, size_t(length - in));
    return written + (length - in);
}

}  // namespace engine
