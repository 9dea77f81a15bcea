// Arithmetic on 32-digit decimal numbers.
//
// Mantissas are at most 33 digits, so every magnitude fits an unsigned 128-bit integer; the
// arithmetic works on those and stores the result back into the base-10000 words. Only the
// product needs more: it is formed word by word in sixteen words and then cut to the top
// eight (the word-granular rounding is part of the language's defined results). Long division
// produces one quotient digit per step until the remainder is zero or a 33rd digit decides the
// rounding. The exact remainder of a huge dividend (1E500 modulo 7) comes from modular
// exponentiation of 10, never from a loop over the exponent.
#include "engine/macro/core/decimal_arithmetic.h"

#include <algorithm>

#include "common/error_codes.h"
#include "common/number_text.h"

namespace engine {

namespace {

// An operand read as a number.
struct Number {
    DecimalNumber n;
    int32_t room = 0;    // digit capacity left (negative when digits were dropped)
    int32_t digits = 0;  // significant digits, dropped ones included
    bool isInt = false;  // reads as a 32-bit integer (exponent 0, at most 10 digits)
    int32_t intValue = 0;
};

// 0, or kErrInvalidNumberArgument when the operand is not a number.
int32_t ReadNumber(const DecimalOperand& operand, Number* out, int32_t* overflow) {
    switch (operand.kind) {
        case DecimalOperand::Kind::kInt:
            IntToDecimal(operand.value, &out->n, &out->room);
            out->digits = kDecimalPrecision - out->room;
            out->isInt = true;
            out->intValue = operand.value;
            return 0;
        case DecimalOperand::Kind::kText:
            if (ParseDecimal(operand.text, &out->n, kDecimalPrecision, &out->room, overflow) != 0) {
                return kErrInvalidNumberArgument;
            }
            out->digits = kDecimalPrecision - out->room;
            out->isInt = DecimalToInt(out->n, out->digits, &out->intValue);
            return 0;
        case DecimalOperand::Kind::kNoText:
            break;
    }
    return kErrInvalidNumberArgument;
}

// Both operands of a binary operation; the first one that is not a number gives the error.
int32_t ReadNumbers(const DecimalOperand& left, const DecimalOperand& right, Number* l, Number* r,
                    int32_t* overflow) {
    const int32_t status = ReadNumber(left, l, overflow);
    return status != 0 ? status : ReadNumber(right, r, overflow);
}

void SetIntResult(DecimalResult* result, int32_t value) {
    result->type = kDecimalResultInt;
    result->value = value;
}

int32_t SetTextResult(DecimalResult* result, lstr* text, const DecimalNumber& n, int32_t overflow) {
    result->type = kDecimalResultText;
    result->value = 0;
    const int32_t formatOverflow = FormatDecimal(text, n);
    return overflow != 0 ? overflow : formatOverflow;
}

DecimalNumber MakeNumber(int32_t sign, DecimalU128 mantissa, int64_t exponent, int32_t* overflow) {
    DecimalNumber n;
    n.sign = sign;
    SetMantissa(&n, mantissa);
    n.exponent = ClampDecimalExponent(exponent, overflow);
    return n;
}

// Drops trailing zero digits of a mantissa into its exponent.
void StripTrailingZeros(DecimalU128* mantissa, int64_t* exponent) {
    if (*mantissa == 0) return;
    while (*mantissa % 10 == 0) {
        *mantissa /= 10;
        ++*exponent;
    }
}

// ---------------------------------------------------------------------------------------------
// Addition, subtraction, comparison.

// Brings two non-zero operands with different exponents to one exponent.
void Align(Number* left, Number* right) {
    const bool leftHigher = left->n.exponent > right->n.exponent;
    Number* high = leftHigher ? left : right;
    Number* low = leftHigher ? right : left;
    int64_t gap = int64_t(high->n.exponent) - low->n.exponent;
    const int32_t widen = int32_t(std::min<int64_t>(gap, std::max(high->room, 0)));
    ShiftDigitsLeft(&high->n, widen);
    high->n.exponent -= widen;
    high->room -= widen;
    gap -= widen;
    if (gap == 0) return;
    if (gap < kDecimalPrecision) {
        ShiftDigitsRightRounded(&low->n, int32_t(gap));
    } else {
        SetMantissa(&low->n, 0);  // too far below to touch the other operand
    }
    low->n.exponent = high->n.exponent;
}

void TrimBlanks(const char** text, int32_t* length) {
    while (*length > 0 && (**text == ' ' || **text == '\t')) {
        ++*text;
        --*length;
    }
    while (*length > 0 && ((*text)[*length - 1] == ' ' || (*text)[*length - 1] == '\t')) {
        --*length;
    }
}

// Texts compared as texts (integers as their decimal text).
int32_t CompareAsTexts(const DecimalOperand& left, const DecimalOperand& right) {
    LstrBuf<kNumberTextSize> leftNumber;
    LstrBuf<kNumberTextSize> rightNumber;
    auto textOf = [](const DecimalOperand& o, LstrBuf<kNumberTextSize>* buffer) -> const lstr* {
        if (o.kind == DecimalOperand::Kind::kText) return o.text;
        IntToLstr(o.value, buffer->get());
        return buffer->get();
    };
    const lstr* a = textOf(left, &leftNumber);
    const lstr* b = textOf(right, &rightNumber);
    const char* at = a->text();
    const char* bt = b->text();
    int32_t al = a->len;
    int32_t bl = b->len;
    TrimBlanks(&at, &al);
    TrimBlanks(&bt, &bl);
    const int32_t common = std::min(al, bl);
    for (int32_t i = 0; i < common; ++i) {
        const int32_t d = int32_t(uint8_t(at[i])) - int32_t(uint8_t(bt[i]));
        if (d != 0) return d;
    }
    return al == bl ? 0 : al > bl ? 1 : -1;
}

int32_t CompareMagnitudes(DecimalU128 a, DecimalU128 b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

int32_t AddSubCompareDecimal(DecimalResult* result, const DecimalOperand& left,
                             const DecimalOperand* right, lstr* text, int32_t operation) {
    const DecimalOperand one = DecimalOperand::Int(1);
    const DecimalOperand& rightOperand = right != nullptr ? *right : one;
    int32_t overflow = 0;
    Number l;
    Number r;
    const int32_t leftStatus = ReadNumber(left, &l, &overflow);
    const int32_t rightStatus = ReadNumber(rightOperand, &r, &overflow);

    if (operation == kDecimalCompare) {
        if (left.kind == DecimalOperand::Kind::kNoText ||
            rightOperand.kind == DecimalOperand::Kind::kNoText) {
            return kErrInvalidNumberArgument;
        }
        if (leftStatus != 0 || rightStatus != 0) {
            SetIntResult(result, CompareAsTexts(left, rightOperand));
            return 0;
        }
        if (l.isInt && r.isInt) {
            const int64_t d = int64_t(l.intValue) - r.intValue;
            SetIntResult(result, d < 0 ? -1 : d > 0 ? 1 : 0);
            return 0;
        }
    } else {
        if (leftStatus != 0) return leftStatus;
        if (rightStatus != 0) return rightStatus;
        if (l.isInt && r.isInt && InSmall(l.intValue) && InSmall(r.intValue)) {
            SetIntResult(result, operation == kDecimalAdd ? l.intValue + r.intValue
                                                          : l.intValue - r.intValue);
            return overflow;
        }
    }

    if (operation == kDecimalSubtract) r.n.sign = -r.n.sign;
    if (!MantissaIsZero(r.n)) {
        if (MantissaIsZero(l.n)) {
            l.n.exponent = r.n.exponent;
        } else if (l.n.exponent != r.n.exponent) {
            Align(&l, &r);
        }
    }
    const DecimalU128 a = MantissaValue(l.n);
    const DecimalU128 b = MantissaValue(r.n);

    if (operation == kDecimalCompare) {
        int32_t order = 0;
        if (a == 0 && b == 0) {
            order = 0;  // zero equals zero whatever signs the texts carried
        } else if (l.n.sign != r.n.sign) {
            order = l.n.sign;
        } else {
            order = l.n.sign * CompareMagnitudes(a, b);
        }
        SetIntResult(result, order);
        return overflow;
    }

    DecimalNumber sum = l.n;
    if (l.n.sign == r.n.sign) {
        SetMantissa(&sum, a + b);
    } else if (a >= b) {
        SetMantissa(&sum, a - b);
    } else {
        SetMantissa(&sum, b - a);
        sum.sign = r.n.sign;
    }
    return SetTextResult(result, text, sum, overflow);
}

// ---------------------------------------------------------------------------------------------
// Multiplication.

namespace {

constexpr int kProductWords = 2 * kDecimalWords + 2;

DecimalNumber MultiplyNumbers(const DecimalNumber& a, const DecimalNumber& b, int32_t* overflow) {
    int64_t product[kProductWords] = {};
    for (int i = 0; i < kDecimalWords; ++i) {
        if (a.words[i] == 0) continue;
        for (int j = 0; j < kDecimalWords; ++j) {
            product[i + j] += int64_t(a.words[i]) * b.words[j];
        }
    }
    for (int i = 0; i + 1 < kProductWords; ++i) {
        product[i + 1] += product[i] / kDecimalWordBase;
        product[i] %= kDecimalWordBase;
    }
    int top = kProductWords - 1;
    while (top > 0 && product[top] == 0) --top;

    DecimalNumber result;
    result.sign = a.sign * b.sign;
    int64_t exponent = int64_t(a.exponent) + b.exponent;
    if (top < kDecimalWords) {
        for (int i = 0; i < kDecimalWords; ++i) result.words[i] = int32_t(product[i]);
    } else {
        // Keep the top eight words; the highest digit of the word below them rounds.
        const int low = top - (kDecimalWords - 1);
        for (int i = 0; i < kDecimalWords; ++i) result.words[i] = int32_t(product[low + i]);
        exponent += 4 * int64_t(low);
        if (product[low - 1] >= kDecimalWordBase / 2) {
            int i = 0;
            ++result.words[0];
            while (i < kDecimalWords - 1 && result.words[i] == kDecimalWordBase) {
                result.words[i++] = 0;
                ++result.words[i];
            }
        }
    }
    result.exponent = ClampDecimalExponent(exponent, overflow);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Division.

// The quotient of two non-zero numbers, rounded half up to 32 significant digits.
DecimalNumber DivideNumbers(const DecimalNumber& dividend, const DecimalNumber& divisor,
                            int32_t* overflow) {
    DecimalU128 a = MantissaValue(dividend);
    DecimalU128 b = MantissaValue(divisor);
    int64_t exponent = int64_t(dividend.exponent) - divisor.exponent;
    // Scale so that b <= a < 10b: the first quotient digit then stands for 10^exponent.
    const int32_t da = DigitCount(a);
    const int32_t db = DigitCount(b);
    if (da < db) {
        a *= PowerOfTen(db - da);
        exponent -= db - da;
    } else if (da > db) {
        b *= PowerOfTen(da - db);
        exponent += da - db;
    }
    if (a < b) {
        a *= 10;
        --exponent;
    }
    DecimalU128 quotient = 0;
    int32_t count = 0;
    for (;;) {
        const DecimalU128 digit = a / b;
        a -= digit * b;
        quotient = quotient * 10 + digit;
        ++count;
        if (a == 0 || count == kDecimalPrecision + 1) break;
        a *= 10;
    }
    exponent -= count - 1;
    if (count == kDecimalPrecision + 1) {
        quotient = quotient / 10 + (quotient % 10 >= 5 ? 1 : 0);
        ++exponent;
    }
    StripTrailingZeros(&quotient, &exponent);
    return MakeNumber(dividend.sign * divisor.sign, quotient, exponent, overflow);
}

DecimalU128 AddMod(DecimalU128 a, DecimalU128 b, DecimalU128 m) {
    // a, b < m < 2^127: the sum cannot wrap.
    const DecimalU128 s = a + b;
    return s >= m ? s - m : s;
}

DecimalU128 MulMod(DecimalU128 a, DecimalU128 b, DecimalU128 m) {
    DecimalU128 result = 0;
    for (int bit = 127; bit >= 0; --bit) {
        result = AddMod(result, result, m);
        if ((b >> bit) & 1) result = AddMod(result, a, m);
    }
    return result;
}

// 10^k mod m.
DecimalU128 PowTenMod(int64_t k, DecimalU128 m) {
    DecimalU128 result = 1 % m;
    DecimalU128 base = 10 % m;
    for (; k > 0; k >>= 1) {
        if (k & 1) result = MulMod(result, base, m);
        base = MulMod(base, base, m);
    }
    return result;
}

// Integer quotient (truncated) or remainder of two numbers in decimal form; the divisor is not 0.
DecimalNumber DivideToUnits(const DecimalNumber& dividend, const DecimalNumber& divisor,
                            int32_t mode, int32_t* overflow) {
    const DecimalU128 a = MantissaValue(dividend);
    const DecimalU128 b = MantissaValue(divisor);
    const int32_t da = DigitCount(a);
    const int32_t db = DigitCount(b);
    const int64_t ea = dividend.exponent;
    const int64_t eb = divisor.exponent;

    // |dividend| < |divisor|: the quotient is 0 and the dividend is the remainder.
    bool smaller = a == 0;
    if (!smaller) {
        const int64_t ga = da + ea;  // digits before the point
        const int64_t gb = db + eb;
        if (ga != gb) {
            smaller = ga < gb;
        } else {
            const int32_t width = std::max(da, db);
            smaller = a * PowerOfTen(width - da) < b * PowerOfTen(width - db);
        }
    }
    if (smaller) {
        if (mode == kDivideInteger) return MakeNumber(1, 0, 0, overflow);
        DecimalU128 rest = a;
        int64_t exponent = ea;
        StripTrailingZeros(&rest, &exponent);
        return MakeNumber(dividend.sign, rest, exponent, overflow);
    }

    // Both as integers over the smaller exponent: A = a * 10^k (k may be huge), B = b * 10^j
    // (j is small here, since |dividend| >= |divisor| bounds B by the dividend's digits).
    const int64_t low = std::min(ea, eb);
    const int64_t k = ea - low;
    const DecimalU128 bigB = b * PowerOfTen(int32_t(eb - low));

    if (mode == kDivideRemainder) {
        DecimalU128 rest = MulMod(a % bigB, PowTenMod(k, bigB), bigB);
        int64_t exponent = low;
        StripTrailingZeros(&rest, &exponent);
        if (rest == 0) exponent = 0;
        return MakeNumber(dividend.sign, rest, exponent, overflow);
    }

    // Long division over the digits of A: a's digits, then k zeros. It stops after 33
    // significant quotient digits; the digits not produced become the exponent.
    char aDigits[48];
    int32_t aCount = 0;
    {
        char reversed[48];
        for (DecimalU128 v = a; v != 0; v /= 10) reversed[aCount++] = char(v % 10);
        for (int32_t i = 0; i < aCount; ++i) aDigits[i] = reversed[aCount - 1 - i];
    }
    const int64_t total = aCount + k;
    DecimalU128 rest = 0;
    DecimalU128 quotient = 0;
    int32_t produced = 0;
    int64_t step = 0;
    while (step < total && produced < kDecimalPrecision + 1) {
        rest = rest * 10 + DecimalU128(step < aCount ? aDigits[step] : 0);
        ++step;
        const DecimalU128 digit = rest / bigB;
        rest -= digit * bigB;
        if (digit != 0 || produced > 0) {
            quotient = quotient * 10 + digit;
            ++produced;
        }
    }
    int64_t exponent = total - step;
    if (produced == kDecimalPrecision + 1) {
        quotient = quotient / 10 + (quotient % 10 >= 5 ? 1 : 0);
        ++exponent;
    }
    if (exponent != 0) StripTrailingZeros(&quotient, &exponent);
    return MakeNumber(dividend.sign * divisor.sign, quotient, exponent, overflow);
}

}  // namespace

int32_t MulDecimal(DecimalResult* result, const DecimalOperand& left, const DecimalOperand& right,
                   lstr* text) {
    int32_t overflow = 0;
    Number l;
    Number r;
    if (const int32_t status = ReadNumbers(left, right, &l, &r, &overflow)) return status;
    if (l.digits <= 4 && r.digits <= 4 && l.n.exponent == 0 && r.n.exponent == 0) {
        const int32_t product = int32_t(MantissaValue(l.n) * MantissaValue(r.n));
        SetIntResult(result, l.n.sign * r.n.sign * product);
        return overflow;
    }
    const DecimalNumber product = MultiplyNumbers(l.n, r.n, &overflow);
    return SetTextResult(result, text, product, overflow);
}

int32_t DivDecimal(DecimalResult* result, const DecimalOperand& left, const DecimalOperand& right,
                   lstr* text, int32_t mode) {
    int32_t overflow = 0;
    Number l;
    Number r;
    if (const int32_t status = ReadNumbers(left, right, &l, &r, &overflow)) return status;
    if (MantissaIsZero(r.n)) return kErrDivideByZero;

    if (mode != kDivideQuotient && l.isInt && r.isInt) {
        const int64_t a = l.intValue;
        const int64_t b = r.intValue;
        if (mode == kDivideRemainder) {
            SetIntResult(result, int32_t(a % b));  // the dividend's sign; INT32_MIN % -1 is 0
            return overflow;
        }
        const int64_t q = a / b;
        if (q > INT32_MAX) {
            // Only INT32_MIN / -1 gets here.
            DecimalNumber n;
            n.sign = 1;
            SetMantissa(&n, DecimalU128(q));
            return SetTextResult(result, text, n, overflow);
        }
        SetIntResult(result, int32_t(q));
        return overflow;
    }

    DecimalNumber value;
    if (mode == kDivideQuotient) {
        value = MantissaIsZero(l.n) ? DecimalNumber{} : DivideNumbers(l.n, r.n, &overflow);
    } else {
        value = DivideToUnits(l.n, r.n, mode, &overflow);
    }
    return SetTextResult(result, text, value, overflow);
}

int32_t PowDecimal(DecimalResult* result, const DecimalOperand& left, const DecimalOperand& right,
                   lstr* text) {
    int32_t overflow = 0;
    Number base;
    Number power;
    if (const int32_t status = ReadNumbers(left, right, &base, &power, &overflow)) return status;
    if (!power.isInt) return kErrInvalidNumberArgument;

    uint32_t magnitude = uint32_t(power.intValue);
    if (power.intValue < 0) magnitude = 0u - magnitude;
    DecimalNumber value;  // a positive 1
    SetMantissa(&value, 1);
    for (int bit = 31; bit >= 0; --bit) {
        if ((magnitude >> bit) == 0) continue;
        if ((magnitude >> bit) & 1) value = MultiplyNumbers(value, base.n, &overflow);
        if (bit > 0) value = MultiplyNumbers(value, value, &overflow);
    }
    if (power.intValue < 0) {
        if (MantissaIsZero(base.n)) return kErrDivideByZero;
        DecimalNumber one;
        SetMantissa(&one, 1);
        value = MantissaIsZero(value) ? DecimalNumber{} : DivideNumbers(one, value, &overflow);
    }
    return SetTextResult(result, text, value, overflow);
}

}  // namespace engine
