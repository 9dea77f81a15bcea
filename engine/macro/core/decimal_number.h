// Decimal numbers of the macro language: the representation, the text syntax they are read
// from, the text they are written as, and the digit shifts the arithmetic is built on.
//
// A value is a number when it is an integer cell or a text that reads as a decimal number.
// Every number outside the integer fast paths is held as
//
//   sign x mantissa x 10^exponent
//
// with a mantissa of at most 32 significant decimal digits (the fixed precision) kept in eight
// base-10000 words, least significant first. Each word lies in 0..9999, except that the top
// word may exceed 9999 for a moment after a carry (an addition or a rounding step); the text
// writer copes with that by rounding once more. The arithmetic lives in decimal_arithmetic.h.
//
// Exponents are meant to stay within +-999999999; an operation that leaves that range still
// produces its text but reports kErrNumericOverflow. Stored exponents are clamped well inside
// the 32-bit range so that no later step can overflow.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kDecimalPrecision = 32;  // significant digits of a mantissa
inline constexpr int32_t kDecimalWords = 8;
inline constexpr int32_t kDecimalWordBase = 10000;
inline constexpr int32_t kDecimalMaxExponent = 999999999;
// Stored exponents never leave +-kDecimalExponentClamp (beyond the range above, so an
// overflowed result still shows roughly where it went).
inline constexpr int32_t kDecimalExponentClamp = 2000000000;
// Most bytes FormatDecimal writes ("-0." + 64 zeros would be the longest plain form).
inline constexpr int32_t kDecimalTextSize = 72;
using DecimalText = LstrBuf<kDecimalTextSize>;

using DecimalU128 = unsigned __int128;

struct DecimalNumber {
    int32_t sign = 1;                   // +1 or -1; a zero mantissa may carry either
    int32_t words[kDecimalWords] = {};  // base 10000, least significant first
    int32_t exponent = 0;
};

// ---------------------------------------------------------------------------------------------
// Mantissa helpers. The mantissa's value always fits 128 bits (at most 33 digits plus a carry).

DecimalU128 MantissaValue(const DecimalNumber& n);
// Stores v (below 10^36) in the words; whatever exceeds eight words stays in the top word.
void SetMantissa(DecimalNumber* n, DecimalU128 v);
bool MantissaIsZero(const DecimalNumber& n);
// Significant digits of the mantissa (0 for zero).
int32_t MantissaDigits(const DecimalNumber& n);
int32_t DigitCount(DecimalU128 v);
DecimalU128 PowerOfTen(int32_t n);  // 0 <= n <= 38

// Multiplies the mantissa by 10^count. The caller keeps the result within 33 digits (it never
// shifts by more than the operand's remaining capacity).
void ShiftDigitsLeft(DecimalNumber* n, int32_t count);
// Divides the mantissa by 10^count, rounding half up on the magnitude by the highest dropped
// digit.
void ShiftDigitsRightRounded(DecimalNumber* n, int32_t count);

// Clamps an exponent computed in 64 bits into the stored range; sets *overflow (to
// kErrNumericOverflow) when it lies outside +-999999999.
int32_t ClampDecimalExponent(int64_t exponent, int32_t* overflow);

// ---------------------------------------------------------------------------------------------
// Conversions.

// Reads a whole text as a number: blanks and tabs, an optional sign, blanks and tabs, digits
// with at most one '.' (which must be followed by a digit), an optional exponent ("E" or "e",
// an optional sign, up to nine digits), then only blanks and tabs. Leading zeros take no
// capacity; significant digits beyond `capacity` are not stored (before the '.' each one raises
// the exponent instead). Returns 0 for a number, -1 for anything else. *room receives the
// capacity left (negative when digits were dropped); *overflow is set to kErrNumericOverflow
// when the exponent leaves +-999999999 and left alone otherwise.
int32_t ParseDecimal(const char* text, int32_t length, DecimalNumber* out, int32_t capacity,
                     int32_t* room, int32_t* overflow);
inline int32_t ParseDecimal(const lstr* text, DecimalNumber* out, int32_t capacity, int32_t* room,
                            int32_t* overflow) {
    return ParseDecimal(text->text(), text->len, out, capacity, room, overflow);
}

// An integer exactly (exponent 0, INT32_MIN included); *room is the capacity left.
void IntToDecimal(int32_t value, DecimalNumber* out, int32_t* room);

// True when the number is an integer in decimal form that fits 32 bits: exponent 0, at most
// 10 significant digits (`digits`), value in INT32_MIN..INT32_MAX.
bool DecimalToInt(const DecimalNumber& n, int32_t digits, int32_t* out);

// The integer reading of a number text: the text must parse and its parsed exponent be exactly
// 0 (so "15E0" and "1.5E1" read as 15, "1.0" and "1E1" do not). 0 or kErrInvalidNumberArgument;
// nothing is reported.
int32_t DecimalTextToInt(const lstr* text, int32_t* out);

// The number rounded to the nearest integer, halves away from zero. kErrInvalidNumberArgument
// for a text that is not a number or whose rounded value does not fit 32 bits.
int32_t RoundTextToInt(const lstr* text, int32_t* out);

// Writes the number as text into out (which must hold kDecimalTextSize bytes): at most 32
// digits (more are rounded half up), a "-" for a negative non-zero value, plain decimal form
// while the digits before the point number at most 32 and the exponent is not below -64,
// otherwise scientific form ("1.5E+40", "1E-70"). Returns 0 or kErrNumericOverflow when
// rounding pushed the exponent out of range.
int32_t FormatDecimal(lstr* out, const DecimalNumber& n);

}  // namespace engine
