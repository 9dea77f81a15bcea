/*
 * Counts a number's decimal digits and uses that count both to size the column and to decide,
 * before any digit is written, whether the number fits.
 */
#include "engine/display/rows/line_number_text.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

int32_t DigitCount(int32_t number) {
    int32_t digits = 1;
    // The limit is 64-bit because it reaches 10000000000 for ten-digit numbers.
    for (int64_t limit = 10; number >= limit; limit *= 10) ++digits;
    return digits;
}

}  // namespace

bool FormatLineNumberText(int32_t number, int32_t width, char out[kLineNumberWidthMax]) {
    width = std::clamp(width, 0, kLineNumberWidthMax);
    std::memset(out, ' ', kLineNumberWidthMax);
    if (width == 0 || number < 0) return true;
    out[width - 1] = ':';
    const int32_t places = width - 1;
    const int32_t digits = DigitCount(number);
    // 1234 in width 4 has 3 places for 4 digits and gives "###:".
    if (digits > places) {
        std::memset(out, kLineNumberOverflowFill, size_t(places));
        return false;
    }
    for (int32_t i = places - 1, n = number; i >= places - digits; --i, n /= 10) {
        out[i] = char('0' + n % 10);
    }
    return true;
}

int32_t LineNumberWidthFor(int32_t number) {
    // Ten digits and the colon would need 11, so such numbers get the overflow fill.
    return std::min(DigitCount(std::max(number, 0)) + 1, kLineNumberWidthMax);
}

}  // namespace engine
