/*
 * Converts text between ISO-8859-1 and UTF-8, relying on ISO-8859-1 bytes having the same values
 * as the code points U+0000 to U+00FF. Utf8CodePoints does the decoding and checking, and
 * Utf8ToLatin1 only narrows its result.
 */
#include "platform/pm/x11_latin1.h"

#include <cstdint>

namespace pm {

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1) {
        auto b = uint8_t(c);
        if (b < 0x80) {
            out += c;
        } else {
            // For example 0xE9 becomes 0xC3 0xA9.
            out += char(0xC0 | (b >> 6));
            out += char(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::u32string Utf8CodePoints(std::string_view utf8) {
    std::u32string out;
    size_t i = 0, n = utf8.size();
    while (i < n) {
        auto b = uint8_t(utf8[i]);
        int more = b < 0x80             ? 0
                   : (b & 0xE0) == 0xC0 ? 1
                   : (b & 0xF0) == 0xE0 ? 2
                   : (b & 0xF8) == 0xF0 ? 3
                                        : -1;
        char32_t cp = more == 0 ? b : more == 1 ? b & 0x1F : more == 2 ? b & 0x0F : b & 0x07;
        bool ok = more >= 0;
        for (int k = 1; ok && k <= more; ++k) {
            if (i + size_t(k) >= n) {
                ok = false;
                break;
            }
            auto c = uint8_t(utf8[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The least code point that needs each number of following bytes: C0 AF decodes to 0x2F,
        // below 0x80, and is refused as overlong. Testing ok first keeps a length of -1 from being
        // used as an index.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kLeast[size_t(more)] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out += U'\uFFFD';
            // Skipping one byte keeps what follows a broken sequence: E2 41 gives U+FFFD and then
            // 'A'.
            ++i;
            continue;
        }
        out += cp;
        i += size_t(more) + 1;
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    // U+FFFD lies above 0xFF, so malformed input ends as the replacement too.
    for (char32_t cp : Utf8CodePoints(utf8)) out += cp <= 0xFF ? char(cp) : replacement;
    return out;
}

}  // namespace pm
