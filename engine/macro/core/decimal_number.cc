/*
 * Converts numbers between text, 32-bit integers and a working form of sign, base-10000 mantissa
 * words and power-of-ten exponent. The digit work goes through one unsigned 128-bit integer:
 * MantissaValue joins the words, SetMantissa splits them again. The shift helpers change the
 * mantissa only, so their callers must correct the exponent themselves. Overflow is reported
 * beside the result, and parsing or formatting still completes when it occurs. The one shared
 * datum is a constant table of powers.
 */
#include "engine/macro/core/decimal_number.h"

#include <cassert>

#include "common/error_codes.h"

namespace engine {

namespace {

// 10^38 is the largest power of ten that fits 128 unsigned bits (2^128 is about 3.4 * 10^38).
constexpr int32_t kMaxPowerOfTen = 38;

struct PowersOfTen {
    DecimalU128 value[kMaxPowerOfTen + 1];
    constexpr PowersOfTen() : value() {
        value[0] = 1;
        for (int i = 1; i <= kMaxPowerOfTen; ++i) value[i] = value[i - 1] * 10;
    }
};
constexpr PowersOfTen kPowers;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

DecimalU128 PowerOfTen(int32_t n) {
    assert(n >= 0 && n <= kMaxPowerOfTen);
    return kPowers.value[n];
}

// Word 0 is the least significant, so joining starts at the top word: words[1] = 1 and words[0] =
// 2345 give 12345.
DecimalU128 MantissaValue(const DecimalNumber& n) {
    DecimalU128 v = 0;
    for (int i = kDecimalWords - 1; i >= 0; --i) v = v * kDecimalWordBase + uint32_t(n.words[i]);
    return v;
}

// The top word takes all that is left, so it may exceed four digits: 10^32 leaves 10000 there. The
// bound of 10^36 keeps that word within eight digits.
void SetMantissa(DecimalNumber* n, DecimalU128 v) {
    assert(v < PowerOfTen(36));
    for (int i = 0; i < kDecimalWords - 1; ++i) {
        n->words[i] = int32_t(v % kDecimalWordBase);
        v /= kDecimalWordBase;
    }
    n->words[kDecimalWords - 1] = int32_t(v);
}

bool MantissaIsZero(const DecimalNumber& n) {
    for (int32_t w : n.words) {
        if (w != 0) return false;
    }
    return true;
}

// Zero has 0 digits and 1000 has 4. The index test must come before the table read, because a
// value of 10^38 or more passes every entry and ends at 39.
int32_t DigitCount(DecimalU128 v) {
    int32_t digits = 0;
    while (digits <= kMaxPowerOfTen && v >= kPowers.value[digits]) ++digits;
    return digits;
}

int32_t MantissaDigits(const DecimalNumber& n) {
    return DigitCount(MantissaValue(n));
}

// The widened value must stay below 10^36, the limit of SetMantissa.
void ShiftDigitsLeft(DecimalNumber* n, int32_t count) {
    if (count <= 0) return;
    const DecimalU128 v = MantissaValue(*n);
    if (v == 0) return;
    assert(DigitCount(v) + count <= 36);
    SetMantissa(n, v * PowerOfTen(count));
}

// Rounds the magnitude half up, whatever the sign. The first division keeps one extra digit to
// decide: 1256 shifted by 2 becomes 125, whose last 5 makes 13.
void ShiftDigitsRightRounded(DecimalNumber* n, int32_t count) {
    if (count <= 0) return;
    if (count > kMaxPowerOfTen) {
        SetMantissa(n, 0);
        return;
    }
    const DecimalU128 q = MantissaValue(*n) / PowerOfTen(count - 1);
    SetMantissa(n, q / 10 + (q % 10 >= 5 ? 1 : 0));
}

// The flag is set here but never cleared, so one variable can collect overflow over several steps.
// Reporting and clamping use separate limits.
int32_t ClampDecimalExponent(int64_t exponent, int32_t* overflow) {
    if (exponent > kDecimalMaxExponent || exponent < -kDecimalMaxExponent) {
        *overflow = kErrNumericOverflow;
    }
    if (exponent > kDecimalExponentClamp) return kDecimalExponentClamp;
    if (exponent < -kDecimalExponentClamp) return -kDecimalExponentClamp;
    return int32_t(exponent);
}

// Returns -1 unless the whole text is a number with optional blanks around it and after the sign.
// Digits beyond the capacity are cut, not rounded: with capacity 3, "12345" gives mantissa 123,
// exponent 2 and room -2.
int32_t ParseDecimal(const char* text, int32_t length, DecimalNumber* out, int32_t capacity,
                     int32_t* room, int32_t* overflow) {
    *out = DecimalNumber{};
    if (capacity > kDecimalPrecision) capacity = kDecimalPrecision;
    if (capacity < 0) capacity = 0;
    *room = capacity;
    const int32_t n = length < 0 ? 0 : length;
    int32_t p = 0;
    while (p < n && IsBlank(text[p])) ++p;
    if (p == n) return -1;
    if (text[p] == '-' || text[p] == '+') {
        if (text[p] == '-') out->sign = -1;
        ++p;
        while (p < n && IsBlank(text[p])) ++p;
        if (p == n) return -1;
    }

    DecimalU128 mantissa = 0;
    int64_t significant = 0;  // every digit from the first non-zero one on, stored or not
    int64_t exponent = 0;
    bool sawDigit = false;
    bool sawPoint = false;
    for (; p < n; ++p) {
        const char c = text[p];
        if (c == '.') {
            // A digit must follow the point, so ".5" is accepted while "5." is not.
            if (sawPoint || p + 1 >= n || !IsDigit(text[p + 1])) return -1;
            sawPoint = true;
            continue;
        }
        if (!IsDigit(c)) break;
        sawDigit = true;
        // For "0.05" the zero after the point makes the exponent -1, then the 5 makes it -2 with
        // mantissa 5.
        if (significant == 0 && c == '0') {
            // A leading zero adds nothing to the mantissa but still places a fraction's digits.
            if (sawPoint) --exponent;
            continue;
        }
        ++significant;
        if (significant <= capacity) {
            mantissa = mantissa * 10 + uint32_t(c - '0');
            if (sawPoint) --exponent;
        } else if (!sawPoint) {
            ++exponent;  // a dropped integer digit still counts as a power of ten
        }
    }
    if (!sawDigit) return -1;

    if (p < n && (text[p] == 'E' || text[p] == 'e')) {
        ++p;
        int64_t sign = 1;
        if (p < n && (text[p] == '+' || text[p] == '-')) {
            if (text[p] == '-') sign = -1;
            ++p;
        }
        int64_t value = 0;
        int32_t count = 0;
        for (; p < n && IsDigit(text[p]); ++p, ++count) {
            // Nine digits keep the value below 10^9. The loop still consumes the rest, so the
            // check for trailing characters sees what follows the exponent.
            if (count < 9) {
                value = value * 10 + (text[p] - '0');
            } else {
                *overflow = kErrNumericOverflow;
            }
        }
        exponent += sign * value;
    }
    while (p < n && IsBlank(text[p])) ++p;
    if (p != n) return -1;

    SetMantissa(out, mantissa);
    out->exponent = ClampDecimalExponent(exponent, overflow);
    const int64_t left = int64_t(capacity) - significant;
    *room = int32_t(left < INT32_MIN ? INT32_MIN : left);
    return 0;
}

void IntToDecimal(int32_t value, DecimalNumber* out, int32_t* room) {
    *out = DecimalNumber{};
    uint32_t magnitude = uint32_t(value);
    if (value < 0) {
        out->sign = -1;
        // Negating as unsigned also handles INT32_MIN, whose magnitude has no int32_t form.
        magnitude = 0u - magnitude;
    }
    SetMantissa(out, magnitude);
    *room = kDecimalPrecision - DigitCount(magnitude);
}

// The digits argument includes dropped digits, so a shortened mantissa cannot pass as a small
// integer. The exponent must be exactly 0: "5.0" parses as 50 with exponent -1 and is refused.
bool DecimalToInt(const DecimalNumber& n, int32_t digits, int32_t* out) {
    if (n.exponent != 0 || digits > 10) return false;
    const DecimalU128 v = MantissaValue(n);
    if (n.sign < 0) {
        if (v > DecimalU128(1) << 31) return false;
        *out = int32_t(0u - uint32_t(v));
    } else {
        if (v > DecimalU128(INT32_MAX)) return false;
        *out = int32_t(v);
    }
    return true;
}

int32_t DecimalTextToInt(const lstr* text, int32_t* out) {
    DecimalNumber n;
    int32_t room = 0;
    int32_t overflow = 0;
    if (ParseDecimal(text, &n, kDecimalPrecision, &room, &overflow) != 0) {
        return kErrInvalidNumberArgument;
    }
    if (!DecimalToInt(n, kDecimalPrecision - room, out)) return kErrInvalidNumberArgument;
    return 0;
}

// Unlike DecimalTextToInt, accepts fractions and exponents: "2.5" gives 3, "-2.5" gives -3 and
// "3E2" gives 300.
int32_t RoundTextToInt(const lstr* text, int32_t* out) {
    DecimalNumber n;
    int32_t room = 0;
    int32_t overflow = 0;
    if (ParseDecimal(text, &n, kDecimalPrecision, &room, &overflow) != 0) {
        return kErrInvalidNumberArgument;
    }
    if (n.exponent < 0) {
        // Any shift wider than the mantissa leaves 0; ShiftDigitsRightRounded copes with all of
        // them, including a 32-digit fraction of at least one half, which rounds up to 1.
        ShiftDigitsRightRounded(&n,
                                n.exponent < -kMaxPowerOfTen ? kMaxPowerOfTen + 1 : -n.exponent);
    } else if (n.exponent > 0 && !MantissaIsZero(n)) {
        // Checked before shifting, since a large exponent would break the limits of
        // ShiftDigitsLeft. Ten digits are the most an int32_t can need.
        if (int64_t(MantissaDigits(n)) + n.exponent > 10) return kErrInvalidNumberArgument;
        ShiftDigitsLeft(&n, n.exponent);
    }
    // The shifts left the exponent as it was, and DecimalToInt refuses any but 0.
    n.exponent = 0;
    if (!DecimalToInt(n, MantissaDigits(n), out)) return kErrInvalidNumberArgument;
    return 0;
}

// Zero is written as a bare 0, whatever its sign or exponent. Otherwise the digits are cut to the
// precision with rounding, then laid out by exponent.
int32_t FormatDecimal(lstr* out, const DecimalNumber& n) {
    // The digits, top word unpadded (it may hold more than four after a carry).
    char digits[48];
    int32_t count = 0;
    int32_t top = kDecimalWords - 1;
    while (top >= 0 && n.words[top] == 0) --top;
    char* o = out->text();
    out->len = 0;
    if (top < 0) {
        o[0] = '0';
        out->len = 1;
        return 0;
    }
    {
        char word[12];
        int32_t w = 0;
        for (uint32_t v = uint32_t(n.words[top]); v != 0; v /= 10) word[w++] = char('0' + v % 10);
        while (w > 0) digits[count++] = word[--w];
        // Lower words keep their leading zeros: words 1 and 23 give 10023.
        for (int32_t i = top - 1; i >= 0; --i) {
            const int32_t v = n.words[i];
            digits[count++] = char('0' + v / 1000);
            digits[count++] = char('0' + v / 100 % 10);
            digits[count++] = char('0' + v / 10 % 10);
            digits[count++] = char('0' + v % 10);
        }
    }

    int32_t overflow = 0;
    int64_t exponent = n.exponent;
    if (count > kDecimalPrecision) {
        const bool roundUp = digits[kDecimalPrecision] >= '5';
        exponent += count - kDecimalPrecision;
        count = kDecimalPrecision;
        if (roundUp) {
            int32_t i = count - 1;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                // All nines: the carry makes a leading 1 and one more digit falls off.
                digits[0] = '1';
                ++exponent;
            }
        }
        // Only the flag matters here; the text shows the unclamped exponent.
        ClampDecimalExponent(exponent, &overflow);
    }

    int32_t len = 0;
    if (n.sign < 0) o[len++] = '-';
    // With digits 12345, exponent 2 gives 1234500, -2 gives 123.45, -7 gives 0.0012345 and 40
    // gives 1.2345E+44.
    const int64_t before = count + exponent;  // digits before the decimal point
    auto put = [&](const char* from, int32_t k) {
        for (int32_t i = 0; i < k; ++i) o[len++] = from[i];
    };
    if (exponent == 0) {
        put(digits, count);
    } else if (before > kDecimalPrecision || exponent < -64) {
        o[len++] = digits[0];
        if (count > 1) {
            o[len++] = '.';
            put(digits + 1, count - 1);
        }
        o[len++] = 'E';
        int64_t e = before - 1;
        o[len++] = e < 0 ? '-' : '+';
        if (e < 0) e = -e;
        char text[24];
        int32_t t = 0;
        do {
            text[t++] = char('0' + e % 10);
            e /= 10;
        } while (e != 0);
        while (t > 0) o[len++] = text[--t];
    } else if (exponent > 0) {
        put(digits, count);
        for (int64_t i = 0; i < exponent; ++i) o[len++] = '0';
    } else if (before > 0) {
        put(digits, int32_t(before));
        o[len++] = '.';
        put(digits + before, count - int32_t(before));
    } else {
        o[len++] = '0';
        o[len++] = '.';
        for (int64_t i = 0; i < -before; ++i) o[len++] = '0';
        put(digits, count);
    }
    // The longest layout is a small fraction: it has exactly -exponent digits after the point, at
    // most 64, so sign and "0." bring it to 67 characters.
    assert(len <= kDecimalTextSize);
    out->len = len;
    return overflow;
}

}  // namespace engine
