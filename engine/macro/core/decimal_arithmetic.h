// Arithmetic on macro numbers: addition, subtraction and the general comparison, multiplication,
// the three kinds of division, integer powers.
//
// Operands arrive as integers or as texts (the operator layer maps value cells onto
// DecimalOperand). Results follow one convention: an integer when the operation's integer rule
// applies, otherwise text written into the caller's buffer, which must hold kDecimalTextSize
// bytes. Every operation returns 0, kErrInvalidNumberArgument (an operand is not a number),
// kErrDivideByZero, or kErrNumericOverflow; after an overflow the result is still delivered.
//
// The working numbers live on the stack of each call, so operations share no state.
//
// Precision rules (what callers can rely on):
// - add/subtract: operands are aligned to a common exponent by first widening the one with the
//   larger exponent into its spare digits, then rounding the other; an operand more than 31
//   digits below the other is dropped. The sum is exact after that; the text rounds to 32 digits.
// - multiply: the exact product; past 32 digits it keeps the top eight base-10000 words and
//   rounds by the next digit.
// - divide: the true quotient, rounded half up to 32 significant digits, no trailing zeros.
// - integer quotient truncates toward zero; the remainder has the dividend's sign and is exact.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "engine/macro/core/decimal_number.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// A value as the arithmetic sees it.
struct DecimalOperand {
    enum class Kind : uint8_t {
        kInt,     // an integer cell
        kText,    // the text of a string (or of any value that has one)
        kNoText,  // an array, a hash table, an empty value: never a number
    };
    Kind kind = Kind::kNoText;
    int32_t value = 0;
    const lstr* text = nullptr;

    static DecimalOperand Int(int32_t v) { return {Kind::kInt, v, nullptr}; }
    static DecimalOperand Text(const lstr* s) { return {Kind::kText, 0, s}; }
    static DecimalOperand NoText() { return {}; }
};

// The result's cell type: an integer in `value`, or a text in the caller's buffer.
inline constexpr int32_t kDecimalResultText = 2;
inline constexpr int32_t kDecimalResultInt = 3;
struct DecimalResult {
    int32_t type = kDecimalResultInt;
    int32_t value = 0;
};

enum : int32_t { kDecimalAdd = 0, kDecimalSubtract = 1, kDecimalCompare = 2 };
enum : int32_t { kDivideQuotient = 0, kDivideInteger = 1, kDivideRemainder = 2 };

// Integers whose sum or difference is computed in 32 bits without a check.
inline constexpr int32_t kSmallIntegerLimit = 1073741822;
// Integers whose sum or difference is computed in 32 bits.
inline bool InSmall(int32_t v) {
    return v >= -kSmallIntegerLimit && v <= kSmallIntegerLimit;
}

// Add, subtract or compare; a null right operand stands for the integer 1. Add and subtract
// give an integer when both operands read as integers within +-kSmallIntegerLimit, else text.
// Compare gives an integer below, at or above 0; when either operand is not a number the two
// are compared as texts (blanks and tabs trimmed, unsigned bytes, the longer of two texts that
// agree over the shorter is greater). A kNoText operand fails with kErrInvalidNumberArgument.
int32_t AddSubCompareDecimal(DecimalResult* result, const DecimalOperand& left,
                             const DecimalOperand* right, lstr* text, int32_t operation);

// Product: an integer when both operands have at most 4 significant digits and exponent 0.
int32_t MulDecimal(DecimalResult* result, const DecimalOperand& left, const DecimalOperand& right,
                   lstr* text);

// kDivideQuotient: always text (6 / 3 is the text 2). kDivideInteger and kDivideRemainder: in
// integer arithmetic when both operands read as 32-bit integers (INT32_MIN by -1 gives the
// text 2147483648 and the remainder 0), otherwise decimal, as text.
int32_t DivDecimal(DecimalResult* result, const DecimalOperand& left, const DecimalOperand& right,
                   lstr* text, int32_t mode);

// left to the power right; right must read as a 32-bit integer. Always text. A negative power
// is 1 divided by the positive one; zero to a negative power is kErrDivideByZero.
int32_t PowDecimal(DecimalResult* result, const DecimalOperand& left, const DecimalOperand& right,
                   lstr* text);

}  // namespace engine
