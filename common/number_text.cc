/*
 * Converts between decimal text and 32-bit integers. Parsing reports validity through a global
 * flag that each parse rewrites, while both formatters split the value into sign and magnitude and
 * share one digit writer.
 */
#include "common/number_text.h"

#include <cstring>

#include "common/chars.h"
#include "common/lstr.h"

namespace common {

int32_t InvalidNumberFlag = 0;
uint8_t UnsignedNumberOnce = 0;

namespace {

int32_t Invalid() {
    InvalidNumberFlag = 1;
    return 0;
}

// Writes the digits of `magnitude` behind an optional "-".
void FormatMagnitude(uint32_t magnitude, bool negative, lstr* dst) {
    char scratch[kNumberTextSize];
    int32_t n = 0;
    // Digits come out lowest first, so 120 is stored as 0, 2, 1 and copied backwards. Testing at
    // the end gives zero its one digit.
    do {
        scratch[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char* out = dst->text();
    int32_t len = 0;
    if (negative) out[len++] = '-';
    while (n > 0) out[len++] = scratch[--n];
    // The length alone marks the end; no terminating zero is written.
    dst->len = len;
}

}  // namespace

int32_t ParseIntText(const char* text, int32_t length) {
    if (length < 0) length = 0;
    int32_t i = 0;
    while (i < length && IsBlankOrTab(text[i])) ++i;
    if (i == length) return Invalid();
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
        while (i < length && IsBlankOrTab(text[i])) ++i;
        if (i == length) return Invalid();
    }
    // The magnitude may reach 2^31 only for a negative number.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : INT32_MAX;
    int64_t value = 0;
    for (; i < length && !IsBlankOrTab(text[i]); ++i) {
        if (text[i] < '0' || text[i] > '9') return Invalid();
        value = value * 10 + (text[i] - '0');
        // Testing after each digit keeps the 64-bit sum from overflowing. "2147483648" fails at
        // its last digit, but with a minus it equals the limit and passes.
        if (value > limit) return Invalid();
    }
    while (i < length && IsBlankOrTab(text[i])) ++i;
    if (i != length) return Invalid();
    InvalidNumberFlag = 0;
    return int32_t(negative ? -value : value);
}

int32_t LstrToInt(const lstr* s) {
    return ParseIntText(s->text(), s->len);
}

void IntToLstr(int32_t value, lstr* dst) {
    // Negating in unsigned arithmetic keeps the most negative value exact.
    const bool negative = value < 0;
    const uint32_t magnitude = negative ? 0u - uint32_t(value) : uint32_t(value);
    FormatMagnitude(magnitude, negative, dst);
}

void FormatNumberLstr(int32_t value, lstr* dst) {
    if (UnsignedNumberOnce) {
        // Cleared on use, so -1 gives "4294967295" once and "-1" on the next call.
        UnsignedNumberOnce = 0;
        FormatMagnitude(uint32_t(value), false, dst);
        return;
    }
    IntToLstr(value, dst);
}

}  // namespace common
