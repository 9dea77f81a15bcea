/*
 * Checks decimal text against int32_t values in both directions. Results travel partly through
 * globals: ParseIntText reports a refusal in InvalidNumberFlag, and UnsignedNumberOnce alters how
 * a number is formatted. Both outlive the call, so the tests set them before a call or check them
 * after it.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace common {

namespace {

TEST(ParseIntText, TableOfValidAndInvalidTexts) {
    struct Case {
        std::string text;
        int32_t value;
        int32_t invalid;
    };
    // Blanks and tabs may surround the number, and a blank may follow the sign, but a trailing
    // newline is refused.
    const Case cases[] = {
        {" -12 ", -12, 0},
        {"+ 7", 7, 0},
        {"\t42\t", 42, 0},
        {"0", 0, 0},
        {"-0", 0, 0},
        {"2147483647", 2147483647, 0},
        {"-2147483648", INT32_MIN, 0},
        {"000000000000012", 12, 0},
        {"", 0, 1},
        {" ", 0, 1},
        {"-", 0, 1},
        {"- ", 0, 1},
        {"1 2", 0, 1},
        {"12a", 0, 1},
        {"a", 0, 1},
        {"--1", 0, 1},
        {"1-", 0, 1},
        {"2147483648", 0, 1},
        {"-2147483649", 0, 1},
        {"99999999999999999999", 0, 1},
        {"+", 0, 1},
        {"1\n", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        InvalidNumberFlag = 1 - c.invalid;  // the call must set the flag either way
        // A refused text returns 0, as "0" itself does, so the flag alone tells them apart.
        EXPECT_EQ(ParseIntText(c.text.data(), int32_t(c.text.size())), c.value);
        EXPECT_EQ(InvalidNumberFlag, c.invalid);
    }
}

TEST(ParseIntText, StopsAtTheGivenLength) {
    EXPECT_EQ(ParseIntText("12x", 2), 12);
    EXPECT_EQ(InvalidNumberFlag, 0);
    // A length of -1 is invalid input, not a request to measure the string.
    EXPECT_EQ(ParseIntText("12", -1), 0);
    EXPECT_EQ(InvalidNumberFlag, 1);
    EXPECT_EQ(ParseIntText("12x", 2), 12);
    EXPECT_EQ(InvalidNumberFlag, 0);
    LstrBuf<8> s;
    s.assign(" 35 ");
    EXPECT_EQ(LstrToInt(s), 35);
}

std::string Format(int32_t value) {
    LstrBuf<kNumberTextSize> s;
    FormatNumberLstr(value, s);
    return std::string(s.view());
}

TEST(FormatNumber, SignedTextAndTheOneShotUnsignedFlag) {
    EXPECT_EQ(Format(0), "0");
    EXPECT_EQ(Format(-1), "-1");
    EXPECT_EQ(Format(INT32_MIN), "-2147483648");
    EXPECT_EQ(Format(INT32_MAX), "2147483647");
    UnsignedNumberOnce = 1;
    // The bits of -1 read as unsigned are 4294967295. Formatting clears the flag, so the next -1
    // is signed again.
    EXPECT_EQ(Format(-1), "4294967295");
    EXPECT_EQ(UnsignedNumberOnce, 0);
    EXPECT_EQ(Format(-1), "-1");
}

TEST(FormatNumber, RoundTripsThroughParse) {
    const int32_t values[] = {0, 1, -1, 9, 10, -10, 123456789, INT32_MIN, INT32_MAX};
    for (int32_t v : values) {
        const std::string text = Format(v);
        EXPECT_EQ(ParseIntText(text.data(), int32_t(text.size())), v);
        EXPECT_EQ(InvalidNumberFlag, 0);
    }
}

}  // namespace

}  // namespace common
