/*
 * Turns the text after a backslash into one byte, with the dialect deciding how digits, b and d
 * are read. ParseEscape works on a copy of the cursor and stores the byte and the new position
 * only once decoding has succeeded. Decimal forms go through ReadDecimalByte, whose zero result
 * becomes kErrInvalidRegex.
 */
#include "common/escape.h"

#include "common/chars.h"
#include "common/error_codes.h"

namespace common {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to three decimal digits from [p, end) into a byte value; at least one is needed and
// the value must fit a byte. Returns the number of digits consumed, or 0 on error.
int ReadDecimalByte(const char* p, const char* end, int* value) {
    int n = 0, v = 0;
    while (n < 3 && p + n < end && IsDigit(p[n])) v = v * 10 + (p[n++] - '0');
    // Three digits can reach 999; "256" fails as a whole instead of being cut to 25.
    if (n == 0 || v > 255) return 0;
    *value = v;
    return n;
}

}  // namespace

int ParseEscape(const char** cursor, int32_t remaining, uint8_t* out, EscapeDialect dialect,
                bool* newline) {
    const char* p = *cursor;
    if (remaining <= 0 || (remaining == 1 && *p == '\0')) return kErrInvalidRegex;
    const char* end = p + remaining;
    const char c = *p;
    const char lower = char(LowerByte(uint8_t(c)));
    // Only the switch sees the folded letter, so an unlisted one keeps its case.
    int value = static_cast<unsigned char>(c);
    int used = 1;

    switch (lower) {
        case 'n':
            value = 10;
            *newline = true;
            break;
        case 'r': value = 13; break;
        case 't': value = 9; break;
        case 'f': value = 12; break;
        case 'b':
            if (dialect == EscapeDialect::kDigitsDecimal) value = 8;
            break;
        case 'x': {
            // "\x41" gives 4 * 16 + 1 = 65 and used = 3; "\x4g" stops after one digit and gives 4.
            int n = 0, v = 0;
            while (n < 2 && p + 1 + n < end && HexDigitValue(p[1 + n]) >= 0) v = v * 16 + HexDigitValue(p[1 + n++]);
            if (n == 0) return kErrInvalidRegex;
            value = v;
            used = 1 + n;
            break;
        }
        case 'd':
            if (dialect == EscapeDialect::kDecimalLetter) {
                int n = ReadDecimalByte(p + 1, end, &value);
                if (n == 0) return kErrInvalidRegex;
                used = 1 + n;
            }
            break;
        default:
            if (IsDigit(c) && dialect == EscapeDialect::kDigitsDecimal) {
                // Here c is itself the first digit, so the count needs no extra 1.
                used = ReadDecimalByte(p, end, &value);
                if (used == 0) return kErrInvalidRegex;
            }
            break;
    }
    *out = static_cast<uint8_t>(value);
    *cursor = p + used;
    return 0;
}

}  // namespace common
