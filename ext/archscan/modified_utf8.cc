#include "ext/archscan/modified_utf8.h"

#include <cstdint>
#include <cstring>

namespace archscan {
namespace {

constexpr size_t kSurrogateBytes = 3;

// The UTF-16 unit of the three-byte sequence at `at` when it is a surrogate in [low, high]
// (ed a0..af xx for D800..DBFF, ed b0..bf xx for DC00..DFFF), else 0.
uint32_t SurrogateAt(std::string_view text, size_t at, uint32_t low, uint32_t high) {
    if (at + kSurrogateBytes > text.size()) return 0;
    const auto b0 = uint8_t(text[at]), b1 = uint8_t(text[at + 1]), b2 = uint8_t(text[at + 2]);
    if (b0 != 0xED || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    const uint32_t unit = 0xD000u | (uint32_t(b1 & 0x3F) << 6) | uint32_t(b2 & 0x3F);
    return unit >= low && unit <= high ? unit : 0;
}

}  // namespace

bool MayHoldSurrogates(std::string_view text) {
    return std::memchr(text.data(), 0xED, text.size()) != nullptr;
}

std::string JoinSurrogatePairs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const uint32_t high = SurrogateAt(text, at, 0xD800, 0xDBFF);
        const uint32_t low = high ? SurrogateAt(text, at + kSurrogateBytes, 0xDC00, 0xDFFF) : 0;
        if (low == 0) {
            out += text[at++];
            continue;
        }
        const uint32_t code = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
        at += 2 * kSurrogateBytes;
    }
    return out;
}

}  // namespace archscan
