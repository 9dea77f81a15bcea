/*
 * Checks decimal add, subtract, compare, multiply, divide and power in two ways. Fixed tables of
 * Case rows go through RunTable, which builds operands from short specs, dispatches through RunOp
 * and compares the status and the written form, including integer versus text results. A property
 * test then feeds random number texts through the same RunOp and compares the value read back by
 * ReadResult with a slow but exact reference. That reference keeps magnitudes as digit strings
 * (Big) and numbers as sign, integer and power of ten (Value), so it shares no arithmetic with the
 * functions under test.
 */
#include "engine/macro/core/decimal_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/error_codes.h"

namespace engine {

namespace {

// Operands and results in the tables: "#n" is an integer cell, "!" a value without text,
// anything else a text.
struct Operand {
    // An empty spec becomes an empty text, not a missing operand; RunTable handles a missing right
    // operand before it gets here. A "#" must be followed by digits, or std::stoll throws.
    explicit Operand(const std::string& spec) {
        if (spec == "!") {
            op = DecimalOperand::NoText();
        } else if (!spec.empty() && spec[0] == '#') {
            op = DecimalOperand::Int(int32_t(std::stoll(spec.substr(1))));
        } else {
            text.assign(spec);
            op = DecimalOperand::Text(text);
        }
    }
    // Filled before op is made from it, and kept beside op so that it exists as long as the
    // operand does.
    LstrWork text;
    DecimalOperand op;
};

// The "#" prefix makes the result type part of the comparison: an integer 15 shows as "#15" and a
// text as "15", so a row fails if the right number comes back in the wrong form.
std::string Shown(const DecimalResult& result, const DecimalText& text) {
    if (result.type == kDecimalResultInt) return "#" + std::to_string(result.value);
    return std::string(text.view());
}

// The values run from 0 to 7 without gaps. The property test draws an Op from that range and uses
// it as an index into its counters, so a new operation means changing the range, the array size
// and the final loop there.
enum Op { kAdd, kSub, kCmp, kMul, kDiv, kIDiv, kRem, kPow };

// Only add, subtract and compare take b as a pointer and so can be given null. The other
// operations dereference it, so their table rows need a non-empty right side.
int32_t RunOp(Op op, const DecimalOperand& a, const DecimalOperand* b, DecimalResult* result,
              DecimalText* text) {
    switch (op) {
        case kAdd:
            return AddSubCompareDecimal(result, a, b, text->get(), kDecimalAdd);
        case kSub:
            return AddSubCompareDecimal(result, a, b, text->get(), kDecimalSubtract);
        case kCmp:
            return AddSubCompareDecimal(result, a, b, text->get(), kDecimalCompare);
        case kMul:
            return MulDecimal(result, a, *b, text->get());
        case kDiv:
            return DivDecimal(result, a, *b, text->get(), kDivideQuotient);
        case kIDiv:
            return DivDecimal(result, a, *b, text->get(), kDivideInteger);
        case kRem:
            return DivDecimal(result, a, *b, text->get(), kDivideRemainder);
        case kPow:
            return PowDecimal(result, a, *b, text->get());
    }
    return 0;
}

struct Case {
    Op op;
    std::string left;
    std::string right;  // "" with kAdd/kSub: no right operand (the integer 1)
    int32_t status;
    std::string result;  // "#n" for an integer result; ignored when the status is an error
                         // other than the overflow
};

// The written result is checked on overflow as well as on success, because the expected rows state
// a value there too: 1E999999999 times 1E1 reports kErrNumericOverflow and still yields
// "1E+1000000000". For other errors the result column is not looked at.
void RunTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE("op " + std::to_string(int(c.op)) + " '" + c.left + "' '" + c.right + "'");
        Operand a(c.left);
        std::optional<Operand> b;
        // emplace builds the Operand in place inside the optional, and b stays empty for a blank
        // right side, which then reaches RunOp as a null pointer.
        if (!c.right.empty()) b.emplace(c.right);
        DecimalResult result;
        DecimalText text;
        const int32_t status = RunOp(c.op, a.op, b ? &b->op : nullptr, &result, &text);
        EXPECT_EQ(status, c.status);
        if (status == 0 || status == kErrNumericOverflow) {
            EXPECT_EQ(Shown(result, text), c.result);
        }
    }
}

const std::string k32Threes(32, '3');
const std::string k32Nines(32, '9');

TEST(DecimalArithmetic, AddAndSubtract) {
    // The first rows pin where integer results turn into text. 1073741822 + 1 stays an integer
    // while 1073741823 + 1 becomes text, yet -1073741822 - 1073741822 = -2147483644 is still an
    // integer, so the size of the operands matters and not just that of the result. In the
    // rounding rows, 1 widens to 32 digits and so reaches exponent -31: 5E-32 rounds up to one
    // unit there, and 4E-32 rounds to nothing.
    RunTable({
        {kAdd, "#1073741822", "#1", 0, "#1073741823"},
        {kAdd, "#1073741823", "#1", 0, "1073741824"},
        {kAdd, "#2147483647", "", 0, "2147483648"},
        {kSub, "#-2147483648", "#1", 0, "-2147483649"},
        {kSub, "0", "#-2147483648", 0, "2147483648"},
        {kSub, "#-1073741822", "#1073741822", 0, "#-2147483644"},
        {kAdd, "10", "#5", 0, "#15"},
        {kAdd, " 15E0 ", "#5", 0, "#20"},
        {kAdd, "1.5", "#1", 0, "2.5"},
        {kAdd, "abc", "#1", kErrInvalidNumberArgument, ""},
        {kAdd, "#1", "1.", kErrInvalidNumberArgument, ""},
        {kAdd, "!", "#1", kErrInvalidNumberArgument, ""},
        {kAdd, "1e3", "0", 0, "1000"},
        {kAdd, "1.5E40", "0", 0, "1.5E+40"},
        {kAdd, "0", "1.5E40", 0, "1.5E+40"},
        {kAdd, "1234567890123456789012345678901234567890", "0", 0,
         "1.2345678901234567890123456789012E+39"},
        {kAdd, "0.1", "0.2", 0, "0.3"},
        {kAdd, "1.0", "#1", 0, "2.0"},
        {kAdd, "  -0012.50 ", "0", 0, "-12.50"},
        {kSub, "5", "5.0", 0, "0"},
        {kSub, "1.25", "3", 0, "-1.75"},
        {kAdd, "-1.25", "3", 0, "1.75"},
        {kAdd, k32Nines, "#1", 0, "1.0000000000000000000000000000000E+32"},
        {kSub, "1E32", "#1", 0, "1.0000000000000000000000000000000E+32"},
        {kSub, "1E31", "#1", 0, std::string(31, '9')},
        // The operand with the higher exponent widens into its spare digits; the other rounds.
        {kAdd, "#1", "5E-32", 0, "1.0000000000000000000000000000001"},
        {kAdd, "#1", "4E-32", 0, "1.0000000000000000000000000000000"},
        {kAdd, "1E40", "#1", 0, "1.0000000000000000000000000000000E+40"},
        {kAdd, "1E999999999", "1E999999999", 0, "2E+999999999"},
        {kSub, "1E-999999999", "3E-999999999", 0, "-2E-999999999"},
        {kAdd, "0.1E-999999999", "0", kErrNumericOverflow, "1E-1000000000"},
        {kAdd, "12345678901234567890123456789012345E999999999", "0", kErrNumericOverflow,
         "1.2345678901234567890123456789012E+1000000033"},
        // Exponent digits past the ninth are ignored and flag the overflow.
        {kAdd, "1E1234567890", "0", kErrNumericOverflow, "1E+123456789"},
    });
}

TEST(DecimalArithmetic, CompareNumbersAndTexts) {
    // Comparison reports through an integer result. Two numbers give -1, 0 or 1, but texts that
    // differ in a byte give the byte difference: '-' against 'a' is 45 - 97 = -52. The "\xe9" row
    // would turn negative if bytes were compared as signed. "1." is not accepted as a number, so
    // it is compared with "1" as text and wins by length.
    RunTable({
        {kCmp, "5", "5.0", 0, "#0"},
        {kCmp, "5", " 5 ", 0, "#0"},
        {kCmp, "#5", "5.00", 0, "#0"},
        {kCmp, "0", "-0", 0, "#0"},
        {kCmp, "0.0", "-0E7", 0, "#0"},
        {kCmp, "10", "9", 0, "#1"},
        {kCmp, "-1", "1", 0, "#-1"},
        {kCmp, "#-2147483648", "#2147483647", 0, "#-1"},
        {kCmp, "1E-40", "0", 0, "#1"},
        {kCmp, "-1E-40", "0", 0, "#-1"},
        {kCmp, "1.5E40", "1.4E40", 0, "#1"},
        {kCmp, "-3", "-2.5", 0, "#-1"},
        {kCmp, "1E999999999", "9E999999998", 0, "#1"},
        // Not numbers: compared as trimmed texts, unsigned bytes, the longer text greater.
        {kCmp, "abc", " abc", 0, "#0"},
        {kCmp, "abc", "abd", 0, "#-1"},
        {kCmp, "ab", "abc", 0, "#-1"},
        {kCmp, "abc\t", "ab", 0, "#1"},
        {kCmp, "#-5", "abc", 0, "#" + std::to_string(int('-') - int('a'))},
        {kCmp, "\xe9", "a", 0, "#" + std::to_string(0xe9 - int('a'))},
        {kCmp, "", "0", 0, "#-1"},
        {kCmp, "1.", "1", 0, "#1"},
        {kCmp, "!", "#1", kErrInvalidNumberArgument, ""},
        {kCmp, "abc", "!", kErrInvalidNumberArgument, ""},
    });
}

TEST(DecimalArithmetic, Multiply) {
    // Integer results are expected up to factors of 9999; 10000 x 10000 would fit in 32 bits but
    // comes back as text. Fraction zeros survive, so 2.50 x 2 is "5.00". The square of 32 nines is
    // 31 nines, an 8, 31 zeros and a 1, which cuts to 32 digits without rounding up.
    RunTable({
        {kMul, "#9999", "#9999", 0, "#99980001"},
        {kMul, "#-9999", "#9999", 0, "#-99980001"},
        {kMul, "#10000", "#10000", 0, "100000000"},
        {kMul, "12", "34", 0, "#408"},
        {kMul, "1.5", "#2", 0, "3.0"},
        {kMul, "2.50", "#2", 0, "5.00"},
        {kMul, "-3", "0.5", 0, "-1.5"},
        {kMul, "0.001", "0.001", 0, "0.000001"},
        {kMul, k32Nines, k32Nines, 0, "9.9999999999999999999999999999998E+63"},
        // Past 32 digits the top eight words stay and the digit below them rounds.
        {kMul, "12345678901234567890123456789012", "10001", 0,
         "1.2346913469124691346912469134691E+35"},
        {kMul, "1E999999999", "1E1", kErrNumericOverflow, "1E+1000000000"},
        {kMul, "1E-999999999", "1E-1", kErrNumericOverflow, "1E-1000000000"},
        {kMul, "1E999999999", "1E-999999999", 0, "1"},
        {kMul, "x", "#2", kErrInvalidNumberArgument, ""},
        {kMul, "#2", "!", kErrInvalidNumberArgument, ""},
    });
}

TEST(DecimalArithmetic, DivideInThreeModes) {
    // Unlike products, quotients lose trailing zeros: 2.0 / 1 is "2". Integer division truncates
    // toward zero and the remainder takes the dividend's sign, so -7 and 2 give -3 and -1.
    // -2147483648 with -1 needs its own rows because the quotient does not fit in 32 bits. The
    // huge remainders can be checked by hand: powers of ten repeat modulo 7 every 6 steps, and
    // 999999999 leaves 3 when divided by 6, so 1E999999999 leaves the same as 1000, which is 6.
    RunTable({
        {kDiv, "#6", "#3", 0, "2"},
        {kDiv, "#1", "#3", 0, "0." + k32Threes},
        {kDiv, "#2", "#3", 0, "0." + std::string(31, '6') + "7"},
        {kDiv, "#-2", "#3", 0, "-0." + std::string(31, '6') + "7"},
        {kDiv, "#100", "#4", 0, "25"},
        {kDiv, "#1", "#4", 0, "0.25"},
        {kDiv, "2.0", "#1", 0, "2"},
        {kDiv, "#7", "#2", 0, "3.5"},
        {kDiv, "#-1", "#-8", 0, "0.125"},
        {kDiv, "0", "#5", 0, "0"},
        {kDiv, "#7", "#0", kErrDivideByZero, ""},
        {kDiv, "0", "0.0", kErrDivideByZero, ""},
        {kDiv, "#10", "3", 0, "3.3333333333333333333333333333333"},
        {kDiv, "1E40", "#3", 0, "3.3333333333333333333333333333333E+39"},
        {kDiv, "1E999999999", "1E-1", kErrNumericOverflow, "1E+1000000000"},
        {kDiv, "1E-999999999", "10", kErrNumericOverflow, "1E-1000000000"},
        {kDiv, "1E999999999", "1E999999999", 0, "1"},

        {kIDiv, "#7", "#2", 0, "#3"},
        {kIDiv, "#-7", "#2", 0, "#-3"},
        {kIDiv, "#7", "#-2", 0, "#-3"},
        {kIDiv, "#-2147483648", "#-1", 0, "2147483648"},
        {kIDiv, "#-2147483648", "#1", 0, "#-2147483648"},
        {kIDiv, "#1", "#0", kErrDivideByZero, ""},
        {kIDiv, "7.5", "#2", 0, "3"},
        {kIDiv, "-7.5", "#2", 0, "-3"},
        {kIDiv, "0.5", "#2", 0, "0"},
        {kIDiv, "12345678901", "#2", 0, "6172839450"},
        {kIDiv, "1E40", "#3", 0, "3.3333333333333333333333333333333E+39"},
        {kIDiv, "1E35", "1E3", 0, "1E+32"},
        {kIDiv, "#5", "0.0", kErrDivideByZero, ""},

        {kRem, "#-7", "#2", 0, "#-1"},
        {kRem, "#7", "#-2", 0, "#1"},
        {kRem, "#-2147483648", "#-1", 0, "#0"},
        {kRem, "#1", "#0", kErrDivideByZero, ""},
        {kRem, "7.5", "-2", 0, "1.5"},
        {kRem, "-7.5", "2", 0, "-1.5"},
        {kRem, "10.5", "2", 0, "0.5"},
        {kRem, "10.50", "2", 0, "0.5"},
        {kRem, "12", "5E1", 0, "12"},
        {kRem, "1.5E40", "1E40", 0, "5E+39"},
        {kRem, "8.0", "2", 0, "0"},
        {kRem, "1E40", "#3", 0, "1"},
        {kRem, "1E500", "#7", 0, "2"},
        {kRem, "1E999999999", "#7", 0, "6"},
        {kRem, "#1", "1E-999999999", 0, "0"},
        {kRem, "x", "#1", kErrInvalidNumberArgument, ""},
    });
}

TEST(DecimalArithmetic, Power) {
    // Results are text even for small whole numbers. The exponent has to be written as an integer:
    // "15E0" is accepted, while "2.0" and "1E1" are refused although their values are whole. Zero
    // to the power 0 is 1, and zero to a negative power is a division by zero. The exponent
    // -2147483648 is covered because its absolute value does not fit in 32 bits.
    RunTable({
        {kPow, "#-2", "#1", 0, "-2"},
        {kPow, "#-2", "#0", 0, "1"},
        {kPow, "#-2", "#-1", 0, "-0.5"},
        {kPow, "#-2", "#3", 0, "-8"},
        {kPow, "#-2", "#4", 0, "16"},
        {kPow, "0", "#-1", kErrDivideByZero, ""},
        {kPow, "0", "#3", 0, "0"},
        {kPow, "0", "#0", 0, "1"},
        {kPow, "#2", "#10", 0, "1024"},
        {kPow, "#2", "#100", 0, "1267650600228229401496703205376"},
        {kPow, "1.5", "#2", 0, "2.25"},
        {kPow, "#10", "#-3", 0, "0.001"},
        {kPow, "#3", "#-1", 0, "0." + k32Threes},
        {kPow, "#10", "15E0", 0, "1000000000000000"},
        // Squaring keeps the mantissa's zeros: the digits show the word-wise products.
        {kPow, "#10", "#999999999", 0, "1.0000000000000000000000000000000E+999999999"},
        {kPow, "#10", "#1100000000", kErrNumericOverflow,
         "1.0000000000000000000000000000E+1100000000"},
        {kPow, "#10", "#-999999999", 0, "1E-999999999"},
        {kPow, "#1", "#2147483647", 0, "1"},
        {kPow, "#-1", "#-2147483648", 0, "1"},
        {kPow, "#2", "1.5", kErrInvalidNumberArgument, ""},
        {kPow, "#2", "2.0", kErrInvalidNumberArgument, ""},
        {kPow, "#2", "1E1", kErrInvalidNumberArgument, ""},
        {kPow, "x", "#2", kErrInvalidNumberArgument, ""},
    });
}

// ---------------------------------------------------------------------------------------------
// Random operands against an exact reference: non-negative integers as decimal digit strings
// with schoolbook arithmetic, and values as sign x integer x 10^exponent.

using Big = std::string;  // decimal digits, no leading zeros, "0" for zero

// The last digit is kept, so "000" becomes "0" and not an empty string.
Big Norm(Big s) {
    size_t i = 0;
    while (i + 1 < s.size() && s[i] == '0') ++i;
    return s.substr(i);
}
// Depends on both sides having no leading zeros: a longer string is then the larger number, and
// only equal lengths can be compared as text. Plain string order would put "9" above "10".
int Cmp(const Big& a, const Big& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : a > b ? 1 : 0;
}
Big Add(const Big& a, const Big& b) {
    Big r;
    int carry = 0;
    // The extra carry condition adds a final digit when the sum outgrows both inputs: 95 + 7 gives
    // 2, then 0, then the leftover 1, hence "102".
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int d = carry;
        if (i < a.size()) d += a[a.size() - 1 - i] - '0';
        if (i < b.size()) d += b[b.size() - 1 - i] - '0';
        r.insert(r.begin(), char('0' + d % 10));
        carry = d / 10;
    }
    return Norm(r);
}
// With a < b the last borrow would be dropped and the result wrong, so callers order the operands
// with Cmp first. For 102 - 7 the digits come out as 5, 9, 0 from the right, and Norm turns "095"
// into "95".
Big Sub(const Big& a, const Big& b) {  // a >= b
    Big r;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = a[a.size() - 1 - i] - '0' - borrow;
        if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
        borrow = d < 0;
        r.insert(r.begin(), char('0' + (d + 10) % 10));
    }
    return Norm(r);
}
// Column sums are collected first and carried afterwards. For 12 x 34 the cells are 0, 3, 10, 8;
// carrying the 10 gives 0, 4, 0, 8, and Norm drops the leading zero to leave "408".
Big Mul(const Big& a, const Big& b) {
    std::vector<int> r(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j) {
            r[i + j + 1] += (a[i] - '0') * (b[j] - '0');
        }
    }
    for (size_t k = r.size() - 1; k > 0; --k) {
        r[k - 1] += r[k] / 10;
        r[k] %= 10;
    }
    Big s;
    for (int d : r) s += char('0' + d);
    return Norm(s);
}
// Multiplies by a power of ten. Zero stays "0" so that the no-leading-zeros rule holds. For other
// values the count must not be negative, since it would convert to an enormous string length.
Big Shift(const Big& a, int64_t zeros) {
    return a == "0" ? a : a + std::string(zeros, '0');
}
// a / b and a % b, b > 0.
std::pair<Big, Big> DivMod(const Big& a, const Big& b) {
    Big q;
    Big r = "0";
    for (char c : a) {
        r = Norm(r + c);
        int d = 0;
        // The remainder was below b before this digit was brought down, so at most nine
        // subtractions follow and d stays a single digit. With b equal to zero the loop would
        // never end, so callers rule that out. 75 / 2 runs as 7 -> 3 rest 1, then 15 -> 7 rest 1,
        // giving 37 and 1.
        while (Cmp(r, b) >= 0) {
            r = Sub(r, b);
            ++d;
        }
        q += char('0' + d);
    }
    return {Norm(q), r};
}

// Stands for sign x m x 10^e. The same number can have several forms, such as 250E-2 and 25E-1;
// Normal picks the one without trailing zeros and gives zero a positive sign and exponent 0.
struct Value {
    int sign = 1;
    Big m = "0";
    int64_t e = 0;
};
Value Normal(Value v) {
    v.m = Norm(v.m);
    if (v.m == "0") return {1, "0", 0};
    while (v.m.size() > 1 && v.m.back() == '0') {
        v.m.pop_back();
        ++v.e;
    }
    return v;
}
// Compares numbers and not their layout, so 3.0 equals 3 and -0 equals 0. The property test
// therefore says nothing about trailing zeros or notation; the tables cover those.
bool operator==(const Value& a, const Value& b) {
    const Value x = Normal(a);
    const Value y = Normal(b);
    return x.sign == y.sign && x.m == y.m && x.e == y.e;
}
std::string Show(const Value& v) {
    return (v.sign < 0 ? "-" : "") + v.m + "E" + std::to_string(v.e);
}
// Rounds half up to `digits` significant digits.
Value RoundDigits(Value v, size_t digits) {
    v.m = Norm(v.m);
    if (v.m.size() <= digits) return v;
    const size_t cut = v.m.size() - digits;
    // Only the first dropped digit decides, and it looks at the magnitude, so negative values
    // round away from zero on a half.
    const bool up = v.m[digits] >= '5';
    Big kept = v.m.substr(0, digits);
    // A carry out of all nines leaves one digit more than asked: 999 cut to two digits becomes 100
    // with the exponent raised by one. The value is still right, and the comparison strips the
    // extra zero.
    if (up) kept = Add(kept, "1");
    v.m = kept;
    v.e += int64_t(cut);
    return v;
}
// a / b to 32 significant digits: the quotient is taken with more digits than are kept (k
// zeros past the divisor's length), then rounded.
Value Quotient(const Value& a, const Value& b) {
    // For a nonzero a the shifted dividend is at least 10^k and the divisor is below 10^(k - 34),
    // so the quotient has at least 35 digits and the 33rd, which decides the rounding, is exact.
    // For 1 / 3, k is 35: 35 threes are cut to 32 and the exponent goes from -35 to -32.
    const int64_t k = 34 + int64_t(b.m.size());
    return RoundDigits({a.sign * b.sign, DivMod(Shift(a.m, k), b.m).first, a.e - b.e - k}, 32);
}
// Reads what the arithmetic wrote (plain or scientific).
Value ReadResult(const DecimalResult& result, const DecimalText& text) {
    if (result.type == kDecimalResultInt) {
        // Widened to 64 bits so that negating -2147483648 does not overflow.
        const int64_t n = result.value;
        return {n < 0 ? -1 : 1, std::to_string(n < 0 ? -n : n), 0};
    }
    std::string s(text.view());
    Value v;
    size_t p = 0;
    if (s[0] == '-') {
        v.sign = -1;
        p = 1;
    }
    v.m.clear();
    for (; p < s.size() && s[p] != 'E'; ++p) {
        if (s[p] == '.') {
            // Right for plain notation: in "-1.75" two characters follow the point, giving 175E-2.
            // With an exponent part this count is too large, and the value is replaced below.
            v.e = -int64_t(s.size() - p - 1);
        } else {
            v.m += s[p];
        }
    }
    if (p < s.size()) {
        const size_t point = s.find('.');
        const int64_t fraction = point == std::string::npos ? 0 : int64_t(p - point - 1);
        // The digits were gathered without the point, so the fraction length comes off the written
        // exponent: "1.5E+40" is read as 15E39.
        v.e = std::stoll(s.substr(p + 1)) - fraction;
    }
    return v;
}

struct Random {
    // The constant seed repeats the same operands on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937_64 gen{20261214};
    int64_t Range(int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(gen);
    }
    // A number as text and its exact value: up to 32 digits, exponent in [-e, e].
    std::pair<std::string, Value> Number(int maxDigits, int exponentRange) {
        const int digits = int(Range(1, maxDigits));
        Value v;
        v.m.clear();
        for (int i = 0; i < digits; ++i) v.m += char('0' + Range(i == 0 ? 1 : 0, 9));
        // About one number in ten is zero, and it keeps its random exponent, so forms such as 0E17
        // are tried too.
        if (Range(0, 9) == 0) v.m = "0";
        v.e = Range(-exponentRange, exponentRange);
        v.sign = Range(0, 1) ? 1 : -1;
        std::string text = (v.sign < 0 ? "-" : "") + v.m + "E" + std::to_string(v.e);
        // Done after the text is built, so "-0E5" can still be passed in while the reference holds
        // plain zero.
        if (v.m == "0") v.sign = 1;
        return {text, v};
    }
};

// The value's digits shifted to exponent `e` (e <= v.e).
Big At(const Value& v, int64_t e) {
    // For example, 15E2 at exponent -1 is "15000". Bringing two values to one exponent lets them
    // be added, compared or divided as integers.
    return Shift(v.m, v.e - e);
}

TEST(DecimalArithmeticProperty, AgreesWithExactReference) {
    Random rnd;
    // Counts the iterations that reach the end of the loop body; skipped cases and expected
    // divisions by zero do not count.
    int checked[8] = {};
    for (int iteration = 0; iteration < 4000; ++iteration) {
        const Op op = Op(rnd.Range(0, 7));
        auto [leftText, a] = rnd.Number(32, op == kPow ? 0 : 40);
        auto [rightText, b] = rnd.Number(op == kPow ? 3 : 32, op == kPow ? 0 : 40);
        // Power gets its own small operands so that many results stay exact: a base of at most
        // three digits with an exponent from -2 to 2, raised to a power from -6 to 12. The base's
        // value is read back from its text, since the random exponent is drawn while that text is
        // built.
        if (op == kPow) {
            a = Normal(a);
            leftText =
                (a.sign < 0 ? "-" : "") + a.m.substr(0, 3) + "E" + std::to_string(rnd.Range(-2, 2));
            a = {leftText[0] == '-' ? -1 : 1, a.m.substr(0, 3),
                 std::stoll(leftText.substr(leftText.find('E') + 1))};
            if (a.m == "0") a.sign = 1;
            // Written as a plain integer because the power function refuses forms like "1E1".
            rightText = std::to_string(rnd.Range(-6, 12));
        }
        SCOPED_TRACE("op " + std::to_string(int(op)) + " " + leftText + " " + rightText);
        LstrWork l;
        LstrWork r;
        l.assign(leftText);
        r.assign(rightText);
        const DecimalOperand lo = DecimalOperand::Text(l);
        const DecimalOperand ro = DecimalOperand::Text(r);
        DecimalResult result;
        DecimalText text;
        const int32_t status = RunOp(op, lo, &ro, &result, &text);
        const bool zeroDivisor = b.m == "0";
        const int64_t low = std::min(a.e, b.e);

        if (op == kAdd || op == kSub || op == kCmp) {
            // Exact alignment: the higher-exponent operand has room for the whole gap.
            const Value& high = a.e >= b.e ? a : b;
            const int64_t room = 32 - int64_t(Norm(high.m) == "0" ? 0 : high.m.size());
            // Past this gap the lower operand is rounded before the addition, so the result need
            // not be the rounded exact sum. With 1E40 the room is 31 places, so adding 1 to it, a
            // gap of 40, is skipped. A zero on either side is kept whatever the gap.
            if (a.m != "0" && b.m != "0" && std::llabs(a.e - b.e) > room) continue;
            ASSERT_EQ(status, 0);
            const Big x = At(a, low);
            const Big y = At(b, low);
            // Turns subtraction into addition of the negated operand. For 1.25 - 3 the aligned
            // magnitudes are 125 and 300 with signs + and -, so the larger minus the smaller with
            // the larger's sign gives -175E-2.
            const int ys = op == kSub ? -b.sign : b.sign;
            Value exact;
            exact.e = low;
            if (a.sign == ys) {
                exact = {a.sign, Add(x, y), low};
            } else if (Cmp(x, y) >= 0) {
                exact = {a.sign, Sub(x, y), low};
            } else {
                exact = {ys, Sub(y, x), low};
            }
            if (op == kCmp) {
                // Equal magnitudes with equal signs give 0, different signs are decided by the
                // left one, and otherwise the magnitude order is flipped for negatives. Zero
                // carries a positive sign here, so -5 against 0 falls under the second case and
                // gives -1.
                const int want = Cmp(x, y) == 0 && a.sign == b.sign            ? 0
                                 : a.sign != b.sign && !(x == "0" && y == "0") ? a.sign
                                                                               : a.sign * Cmp(x, y);
                ASSERT_EQ(result.type, kDecimalResultInt);
                EXPECT_EQ((result.value > 0) - (result.value < 0), want);
            } else {
                EXPECT_EQ(ReadResult(result, text), RoundDigits(exact, 32))
                    << Show(RoundDigits(exact, 32)) << " got " << text.view();
            }
        } else if (op == kMul) {
            ASSERT_EQ(status, 0);
            Value exact{a.sign * b.sign, Mul(a.m, b.m), a.e + b.e};
            if (exact.m.size() > 32) {
                // Cut at the word boundary below the top eight base-10000 words.
                const size_t cut = 4 * ((exact.m.size() - 1) / 4 - 7);
                exact = RoundDigits(exact, exact.m.size() - cut);
                // Matters only when the first rounding carries 32 nines into a 33rd digit.
                exact = RoundDigits(exact, 32);
            }
            EXPECT_EQ(ReadResult(result, text), exact) << Show(exact) << " got " << text.view();
        } else if (op == kDiv || op == kIDiv || op == kRem) {
            if (zeroDivisor) {
                EXPECT_EQ(status, kErrDivideByZero);
                continue;
            }
            ASSERT_EQ(status, 0);
            Value want;
            if (op == kDiv) {
                want = Quotient(a, b);
            } else {
                // With both operands at the same exponent the scale cancels in the quotient but
                // stays in the remainder. For 7.5 and -2 the integers are 75 and 20, giving
                // quotient 3 and rest 15, which is 1.5 at exponent -1.
                auto [q, rest] = DivMod(At(a, low), At(b, low));
                // The remainder needs no rounding: it is either below the divisor's own digits or
                // no larger than the dividend's, and both have at most 32.
                want = op == kIDiv ? RoundDigits({a.sign * b.sign, q, 0}, 32)
                                   : Value{a.sign, rest, low};
            }
            EXPECT_EQ(ReadResult(result, text), want) << Show(want) << " got " << text.view();
        } else {
            const int64_t n = std::stoll(rightText);
            Value power{1, "1", 0};
            for (int64_t i = 0; i < std::llabs(n); ++i) {
                power = {power.sign * a.sign, Mul(power.m, a.m), power.e + a.e};
            }
            // For example, 999 to the 10th has 30 digits and is checked, while the 11th has 33 and
            // is skipped.
            if (Norm(power.m).size() > 32) continue;  // products would round
            if (n < 0 && a.m == "0") {
                EXPECT_EQ(status, kErrDivideByZero);
                continue;
            }
            ASSERT_EQ(status, 0);
            Value want = power;
            // The positive power is exact here, at most 18 digits for an exponent of -6, so the
            // reciprocal is rounded just once.
            if (n < 0) want = Quotient({1, "1", 0}, power);
            EXPECT_EQ(ReadResult(result, text), want) << Show(want) << " got " << text.view();
        }
        ++checked[op];
    }
    // Guards against the skips above quietly removing nearly all cases of one operation; about 500
    // of the 4000 draws fall to each.
    for (int op = 0; op < 8; ++op) EXPECT_GT(checked[op], 100) << "op " << op;
}

}  // namespace

}  // namespace engine
