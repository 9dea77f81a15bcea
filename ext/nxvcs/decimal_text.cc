/*
 * Converts between 32-bit integers and decimal text. ParseDecimal measures a run with
 * DigitRunLength, weighs each digit with PowerOf and adds up in 64 bits. Sums and powers are held
 * at kCap on the way, and only the finished value is narrowed to int32_t.
 */
#include "ext/nxvcs/decimal_text.h"

#include <limits>

namespace nxvcs {
namespace {

bool IsRunCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-';
}

// Clamped arithmetic: the archive texts these helpers read come from outside, so an over-long
// run must give a bounded value, never an overflow.
constexpr int64_t kCap = int64_t(1) << 40;

int64_t Clamp(int64_t value) {
    return value > kCap ? kCap : value;
}

}  // namespace

char* IntToDecimal(char* buffer, int32_t value) {
    char digits[12];
    int count = 0;
    uint32_t rest = value < 0 ? 0 : static_cast<uint32_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    // The digits were produced lowest first: 120 was collected as '0', '2', '1'.
    for (int i = 0; i < count; ++i) buffer[i] = digits[count - 1 - i];
    buffer[count] = '\0';
    return buffer;
}

int32_t DigitRunLength(const char* text) {
    int32_t length = 0;
    while (IsRunCharacter(text[length])) ++length;
    return length;
}

int64_t PowerOf(int64_t base, int32_t exponent) {
    int64_t result = 1;
    for (int32_t i = 0; i < exponent; ++i) {
        // Dividing before multiplying keeps the product from passing kCap. For base 10, exponent
        // 12 is still exact and 13 gives kCap.
        if (base != 0 && (result > kCap / (base < 0 ? -base : base))) return kCap;
        result *= base;
    }
    return result;
}

int32_t ParseDecimal(const char* text, int32_t* position) {
    int32_t at = position != nullptr ? *position : 0;
    while (text[at] == ' ') ++at;
    const int32_t run = DigitRunLength(text + at);
    int64_t value = 0;
    bool negative = false;
    for (int32_t i = 0; i < run; ++i) {
        const char c = text[at + i];
        if (c == '-') {
            negative = true;
            continue;
        }
        // A digit times kCap is at most 9 * 2^40, which fits in int64_t, so clamping after the
        // multiplication is early enough.
        value = Clamp(value + Clamp((c - '0') * PowerOf(10, run - 1 - i)));
    }
    if (position != nullptr) *position = at + run;
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace nxvcs
