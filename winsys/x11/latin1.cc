/*
 * Converts strings between UTF-8 and ISO-8859-1 in single passes that build a new string and keep
 * no state.
 */
#include "winsys/x11/latin1.h"

#include <cstdint>

#include "common/utf8.h"

using namespace ::common;
using namespace ::platform;

namespace winsys {

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1) {
        auto b = uint8_t(c);
        if (b < 0x80) {
            out += c;
        } else {
            // A code from 0x80 to 0xFF needs two bytes: 0xE9 becomes 0xC3 0xA9.
            out += char(0xC0 | (b >> 6));
            out += char(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string BytesToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        const int length = b[i] < 0x80 ? 1 : Utf8SequenceLength(b + i, bytes.size() - i);
        if (length >= 1) {
            out.append(bytes.substr(i, size_t(length)));
            i += size_t(length);
        } else {
            // A length below 1 means no valid sequence starts here; one byte is converted and the
            // scan resumes at the next, so the loop advances in either case.
            out += Latin1ToUtf8(bytes.substr(i, 1));
            ++i;
        }
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t cp : common::Utf8CodePoints(utf8)) out += cp <= 0xFF ? char(cp) : replacement;
    return out;
}

}  // namespace winsys
