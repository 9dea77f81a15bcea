/*
 * Converts a font size between its packed 32-bit form and text. Parsing tries a plain integer
 * first and looks for an 'x' only when that fails.
 */
#include "desktop/objects/properties/font_size_text.h"

#include <charconv>

namespace desktop {

namespace {

constexpr uint32_t kCellWidthMask = 0x7FFF;
constexpr uint32_t kCellHeightMask = 0xFFFF;

// The whole text is one decimal integer.
bool ParseWholeInt(std::string_view text, int32_t* value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *value);
    // The stop test refuses trailing characters, as in "12pt".
    return error == std::errc() && stop == end && !text.empty();
}

}  // namespace

std::string FormatFontSize(uint32_t size) {
    if (!IsFontCellSize(size)) return std::to_string(int32_t(size));
    return std::to_string((size >> 16) & kCellWidthMask) + "x" +
           std::to_string(size & kCellHeightMask);
}

bool ParseFontSize(std::string_view text, uint32_t* size) {
    int32_t points = 0;
    if (ParseWholeInt(text, &points)) {
        *size = uint32_t(points);
        return true;
    }
    const size_t x = text.find_first_of("xX");
    // Both numbers are parsed into locals, so a bad second half leaves *size untouched. "8x12"
    // gives 0x8008000C: the flag bit, 8 in the upper half and 12 in the lower.
    int32_t width = 0, height = 0;
    if (x == std::string_view::npos || !ParseWholeInt(text.substr(0, x), &width) ||
        !ParseWholeInt(text.substr(x + 1), &height)) {
        return false;
    }
    *size = kFontCellSize | (uint32_t(width) & kCellWidthMask) << 16 |
            (uint32_t(height) & kCellHeightMask);
    return true;
}

}  // namespace desktop
