/*
 * Exercises decimal numbers held as a sign, a whole mantissa and a power of ten, on the way from
 * text to that form, back to text, and on to 32-bit integers. Most tests walk a table of rows and
 * trace each row's text, so a failure names its input. Parsing keeps at most 32 digits by cutting,
 * while formatting and digit shifts round half up on the magnitude. Overflow of the exponent is
 * reported apart from the result, which is still filled in.
 */
#include "engine/macro/core/decimal_number.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"

namespace engine {

namespace {

// Peels digits off the low end and inserts each at the front, so 1250 is built as "0", "50",
// "250", "1250". Zero returns early because the loop would leave an empty string for it.
std::string MantissaText(const DecimalNumber& n) {
    DecimalU128 v = MantissaValue(n);
    if (v == 0) return "0";
    std::string s;
    for (; v != 0; v /= 10) s.insert(s.begin(), char('0' + int(v % 10)));
    return s;
}

// Each accepted row stands for sign * mantissa * 10^exponent. Leading zeros go and trailing ones
// stay, so "-0012.50" is -1, 1250 and -2.
TEST(ParseDecimal, TableOfTexts) {
    struct Case {
        // A std::string and not a char pointer, so that the row with an embedded NUL keeps both of
        // its bytes and is refused for the second one.
        std::string text;
        bool ok;
        int32_t sign;
        std::string mantissa;
        int32_t exponent;
        // 32 less the number of significant digits in the text: 1250 leaves 28, a zero mantissa
        // counts as no digits and leaves 32, and 40 digits give -8.
        int32_t room;
        // Separate from the return code: a row can parse successfully and still carry
        // kErrNumericOverflow here.
        int32_t overflow;
    };
    const std::string forty = "1234567890123456789012345678901234567890";
    // The written exponent is lowered by the count of fraction digits: "1.5E40" gives 15 and 39.
    // The limit applies to the result, so "9.5E999999999" ends at 999999998 and fits, while
    // "0.1E-999999999" ends at -1000000000 and overflows. An "e" without digits counts as exponent
    // 0, yet a point without digits after it is refused.
    const Case cases[] = {
        {"  -0012.50  ", true, -1, "1250", -2, 28, 0},
        {"\t+7\t", true, 1, "7", 0, 31, 0},
        {"- 5", true, -1, "5", 0, 31, 0},
        {".5", true, 1, "5", -1, 31, 0},
        {"-.5", true, -1, "5", -1, 31, 0},
        {"0.005", true, 1, "5", -3, 31, 0},
        {"0.0", true, 1, "0", -1, 32, 0},
        {"0", true, 1, "0", 0, 32, 0},
        {"1e3", true, 1, "1", 3, 31, 0},
        {"1.5E40", true, 1, "15", 39, 30, 0},
        {"1E-3", true, 1, "1", -3, 31, 0},
        {"1e", true, 1, "1", 0, 31, 0},
        {"1e+", true, 1, "1", 0, 31, 0},
        {"15E0", true, 1, "15", 0, 30, 0},
        {"1.5E1", true, 1, "15", 0, 30, 0},
        {"1E999999999", true, 1, "1", 999999999, 31, 0},
        {"1E-999999999", true, 1, "1", -999999999, 31, 0},
        // Ten exponent digits: the tenth is ignored and flags the overflow.
        {"1E1234567890", true, 1, "1", 123456789, 31, kErrNumericOverflow},
        {"9.5E999999999", true, 1, "95", 999999998, 30, 0},
        {"10E999999999", true, 1, "10", 999999999, 30, 0},
        {"100E999999999", true, 1, "100", 999999999, 29, 0},
        {"0.1E-999999999", true, 1, "1", -1000000000, 31, kErrNumericOverflow},
        // 40 digits: the first 32 are kept, the others raise the exponent without rounding.
        {forty, true, 1, forty.substr(0, 32), 8, -8, 0},
        {"0." + forty, true, 1, forty.substr(0, 32), -32, -8, 0},
        {"", false, 1, "0", 0, 0, 0},
        {" ", false, 1, "0", 0, 0, 0},
        {"-", false, 1, "0", 0, 0, 0},
        {"- ", false, 1, "0", 0, 0, 0},
        {"1.", false, 1, "0", 0, 0, 0},
        {".", false, 1, "0", 0, 0, 0},
        {"1.2.3", false, 1, "0", 0, 0, 0},
        {"1.E5", false, 1, "0", 0, 0, 0},
        {"e5", false, 1, "0", 0, 0, 0},
        {"1 e5", false, 1, "0", 0, 0, 0},
        {"1e5x", false, 1, "0", 0, 0, 0},
        {"1e 5", false, 1, "0", 0, 0, 0},
        {"12 3", false, 1, "0", 0, 0, 0},
        {"1\n", false, 1, "0", 0, 0, 0},
        {"--1", false, 1, "0", 0, 0, 0},
        {"abc", false, 1, "0", 0, 0, 0},
        {std::string("1\0", 2), false, 1, "0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        DecimalNumber n;
        // No row expects -99, so a successful parse has to write the room itself.
        int32_t room = -99;
        int32_t overflow = 0;
        const int32_t rc = ParseDecimal(c.text.data(), int32_t(c.text.size()), &n,
                                        kDecimalPrecision, &room, &overflow);
        ASSERT_EQ(rc == 0, c.ok);
        // The remaining columns of a refused row are fillers and are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(n.sign, c.sign);
        EXPECT_EQ(MantissaText(n), c.mantissa);
        EXPECT_EQ(n.exponent, c.exponent);
        EXPECT_EQ(room, c.room);
        EXPECT_EQ(overflow, c.overflow);
    }
}

// Takes the mantissa as digits because the 33- and 36-digit rows are too long for an integer
// literal. The string must hold digits only, as nothing here checks it.
std::string Format(int32_t sign, const char* mantissa, int32_t exponent, int32_t* overflow) {
    DecimalNumber n;
    n.sign = sign;
    DecimalU128 v = 0;
    for (const char* p = mantissa; *p; ++p) v = v * 10 + uint32_t(*p - '0');
    SetMantissa(&n, v);
    n.exponent = exponent;
    DecimalText text;
    *overflow = FormatDecimal(text, n);
    return std::string(text.view());
}

// Plain form is used while the written number has at most 32 integer digits and the exponent is
// not below -64. So 1 with exponent 31 is written out, and 1 with exponent 32 becomes "1E+32".
// Zero drops both its sign and its exponent.
TEST(FormatDecimal, PlainAndScientificForms) {
    struct Case {
        int32_t sign;
        const char* mantissa;
        int32_t exponent;
        const char* text;
    };
    const Case cases[] = {
        {-1, "1250", -2, "-12.50"},
        {1, "1", 3, "1000"},
        {1, "15", 2, "1500"},
        {1, "15", 39, "1.5E+40"},
        {1, "1", -70, "1E-70"},
        {1, "5", -3, "0.005"},
        {1, "5", -64, "0.0000000000000000000000000000000000000000000000000000000000000005"},
        {-1, "5", -64, "-0.0000000000000000000000000000000000000000000000000000000000000005"},
        {1, "5", -65, "5E-65"},
        {-1, "0", 7, "0"},
        {-1, "0", 0, "0"},
        {1, "12345678901234567890123456789012", 0, "12345678901234567890123456789012"},
        {1, "1", 31, "10000000000000000000000000000000"},
        {1, "1", 32, "1E+32"},
        {1, "12", 31, "1.2E+32"},
        {1, "1", 999999999, "1E+999999999"},
        {1, "1", -999999999, "1E-999999999"},
        {1, "1", 2000000000, "1E+2000000000"},
        // 33 digits: rounded half up by the 33rd.
        {1, "123456789012345678901234567890125", 0, "1.2345678901234567890123456789013E+32"},
        {1, "123456789012345678901234567890124", -33, "0.12345678901234567890123456789012"},
        // All nines carry into a new leading digit.
        {1, "999999999999999999999999999999995", -33, "1.0000000000000000000000000000000"},
        // 36 digits (a carry may leave the top word above 9999).
        {-1, "100000000000000000000000000000000000", -35, "-1.0000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at -1 so that the 0 expected below must come from FormatDecimal.
        int32_t overflow = -1;
        EXPECT_EQ(Format(c.sign, c.mantissa, c.exponent, &overflow), c.text);
        EXPECT_EQ(overflow, 0);
    }
    // Rounding that pushes the exponent past the limit still writes the text.
    int32_t overflow = 0;
    // The mantissa has 34 digits, so two are dropped and the exponent goes from 999999998 to
    // 1000000000, past 999999999. The text shows 1000000000 + 31 because the point moves behind
    // the first digit. The row above with exponent 2000000000 needs no rounding and reports 0.
    EXPECT_EQ(Format(1, "1000000000000000000000000000000000", 999999998, &overflow),
              "1.0000000000000000000000000000000E+1000000031");
    EXPECT_EQ(overflow, kErrNumericOverflow);
}

// The test is on the parsed exponent, not on the numeric value: "1.5E1" parses to 15 and 0 and
// passes, while "1.0" parses to 10 and -1 and is refused although it is whole.
TEST(DecimalTextToInt, ExponentMustBeExactlyZero) {
    struct Case {
        const char* text;
        int32_t status;
        int32_t value;
    };
    const Case cases[] = {
        {" -12 ", 0, -12},
        {"15E0", 0, 15},
        {"1.5E1", 0, 15},
        {"00000000000012", 0, 12},
        {"2147483647", 0, INT32_MAX},
        {"-2147483648", 0, INT32_MIN},
        {"1.0", kErrInvalidNumberArgument, 0},
        {"1E1", kErrInvalidNumberArgument, 0},
        {"2147483648", kErrInvalidNumberArgument, 0},
        {"-2147483649", kErrInvalidNumberArgument, 0},
        {"12345678901", kErrInvalidNumberArgument, 0},
        {"x", kErrInvalidNumberArgument, 0},
        {"", kErrInvalidNumberArgument, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LstrWork text;
        text.assign(c.text);
        int32_t value = 0;
        EXPECT_EQ(DecimalTextToInt(text, &value), c.status);
        if (c.status == 0) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// Rounding comes before the range check, so 2147483647.4 becomes INT32_MAX, but 2147483647.5 would
// become 2147483648 and is refused.
TEST(RoundTextToInt, HalvesAwayFromZeroWithin32Bits) {
    struct Case {
        const char* text;
        int32_t status;
        int32_t value;
    };
    const Case cases[] = {
        {"2.5", 0, 3},
        {"-2.5", 0, -3},
        {"2.4999", 0, 2},
        {"-2.4999", 0, -2},
        {"0.5", 0, 1},
        {"0.49999999999999999999999999999999", 0, 0},
        // A 32-digit fraction of at least one half still rounds up.
        {"0.99999999999999999999999999999999", 0, 1},
        {"1E-999999999", 0, 0},
        {"1E9", 0, 1000000000},
        {"2147483647.4", 0, INT32_MAX},
        {"-2147483648.4", 0, INT32_MIN},
        {"  7  ", 0, 7},
        {"0E5", 0, 0},
        {"2147483647.5", kErrInvalidNumberArgument, 0},
        {"1E10", kErrInvalidNumberArgument, 0},
        {"1E20", kErrInvalidNumberArgument, 0},
        {"1E999999999", kErrInvalidNumberArgument, 0},
        {"abc", kErrInvalidNumberArgument, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LstrWork text;
        text.assign(c.text);
        // No row expects -777, so a success that leaves the value unwritten fails, including for
        // the rows that give 0.
        int32_t value = -777;
        EXPECT_EQ(RoundTextToInt(text, &value), c.status);
        if (c.status == 0) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// The steps share one number and depend on their order: 12345 becomes 1235, then 12 (from 12.35),
// then 12 followed by 30 zeros.
TEST(DecimalDigitShifts, RoundHalfUpOnTheMagnitude) {
    DecimalNumber n;
    SetMantissa(&n, 12345);
    ShiftDigitsRightRounded(&n, 1);
    EXPECT_EQ(MantissaText(n), "1235");
    ShiftDigitsRightRounded(&n, 2);
    EXPECT_EQ(MantissaText(n), "12");
    ShiftDigitsLeft(&n, 30);
    EXPECT_EQ(MantissaDigits(n), 32);
    // Of the 32 digits one is left, and 1.2 rounds down to 1.
    ShiftDigitsRightRounded(&n, 31);
    EXPECT_EQ(MantissaText(n), "1");
    // Shifting out more digits than the mantissa has must give zero.
    ShiftDigitsRightRounded(&n, 40);
    EXPECT_TRUE(MantissaIsZero(n));
}

}  // namespace

}  // namespace engine
