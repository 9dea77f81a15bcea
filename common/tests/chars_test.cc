/*
 * Calls the byte and text helpers on small literal buffers and checks the pointers, lengths and
 * rewritten bytes that come back. The tests share no state, so each one stands by itself. Start
 * positions given to the searches and to the word reader count from 1. A search answers with a
 * pointer into the text, or null when nothing matches.
 */
#include "common/chars.h"
#include "common/testing/chars_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace common {

namespace {

TEST(SearchBytes, FindsAndNeverReadsPastTheText) {
    const std::string text = "xabcab";
    EXPECT_EQ(SearchBytes("ab", 2, text.data(), 6, 1), text.data() + 1);
    EXPECT_EQ(SearchBytes("ab", 2, text.data(), 6, 3), text.data() + 4);
    // A start below 1 counts as 1, so -5 finds the same match as the first call.
    EXPECT_EQ(SearchBytes("ab", 2, text.data(), 6, -5), text.data() + 1);
    // From position 6 just "b" is left, which is shorter than the pattern.
    EXPECT_EQ(SearchBytes("ab", 2, text.data(), 6, 6), nullptr);
    // An empty pattern finds nothing, rather than matching at the start position.
    EXPECT_EQ(SearchBytes("", 0, text.data(), 6, 1), nullptr);
    // The text ends with the pattern's first byte: a heap block of exactly that size lets
    // the sanitizer catch any read past it.
    char* tight = new char[3]{'x', 'y', 'a'};
    EXPECT_EQ(SearchBytes("ab", 2, tight, 3, 1), nullptr);
    EXPECT_EQ(FindNoCase("AB", 2, tight, 3, 1), nullptr);
    delete[] tight;
}

TEST(FindNoCase, IgnoresCaseAndHonoursTheStart) {
    const char* text = "xAB";
    EXPECT_EQ(FindNoCase("ab", 2, text, 3, 1), text + 1);
    EXPECT_EQ(FindNoCase("ab", 2, text, 3, 3), nullptr);
    EXPECT_EQ(FindNoCase("aB", 2, "zzab", 4, 1) != nullptr, true);
    EXPECT_EQ(FindNoCase("\xe9", 1, "\xc9", 1, 1), nullptr) << "only ASCII letters fold";
}

TEST(CompareBytesNoCase, OrdersByLowerCasedBytes) {
    EXPECT_EQ(CompareBytesNoCase("ABC", "abc", 3), 0);
    EXPECT_LT(CompareBytesNoCase("abc", "abd", 3), 0);
    // Ordering folds to lower case, so '_' (95) sorts before every letter, even 'A' (65).
    EXPECT_LT(CompareBytesNoCase("_", "A", 1), 0);
    EXPECT_GT(CompareBytesNoCase("\xff", "a", 1), 0) << "bytes compare unsigned";
}

TEST(Strip, OptionsAndTabs) {
    struct Case {
        const char* in;
        char option;
        char byte;
        bool noTab;
        const char* out;
    };
    const Case cases[] = {
        {"  a  ", 'L', ' ', false, "a  "},      {"  a  ", 'T', ' ', false, "  a"},
        {"  a  ", 'B', ' ', false, "a"},        {"\t a \t", 'B', ' ', false, "a"},
        {"\t a \t", 'B', ' ', true, "\t a \t"}, {"xxaxx", 'L', 'x', false, "axx"},
        {"   ", 'B', ' ', false, ""},           {"", 'T', ' ', false, ""},
    };
    for (const Case& c : cases) {
        char buf[16];
        int32_t length = int32_t(std::strlen(c.in));
        // The bytes are copied without their terminator: StripBuffer works in place and reports
        // the new size through length, so the result is rebuilt from buf and length.
        std::memcpy(buf, c.in, size_t(length));
        StripBuffer(buf, &length, c.option, c.byte, c.noTab);
        EXPECT_EQ(std::string(buf, size_t(length)), c.out) << "'" << c.in << "' option " << c.option;
    }
}

TEST(NextWordInBuffer, WordsAndTheNextPosition) {
    const char* text = " \tone  two\t";
    char word[8];
    int32_t n = -1;
    // Positions 1 and 2 are a blank and a tab, "one" fills 3 to 5, and the result 8 is where "two"
    // begins.
    EXPECT_EQ(NextWordInBuffer(1, text, 11, word, &n, 8), 8);
    EXPECT_EQ(std::string(word, size_t(n)), "one");
    // Reading from 6 skips the blanks to "two", but a capacity of 2 cuts it to "tw". No word
    // follows, so the position returned is 0.
    EXPECT_EQ(NextWordInBuffer(6, text, 11, word, &n, 2), 0);
    EXPECT_EQ(std::string(word, size_t(n)), "tw");
    EXPECT_EQ(NextWordInBuffer(11, text, 11, word, &n, 8), 0);
    EXPECT_EQ(n, 0);
}

TEST(CaseConversion, AsciiLettersOnly) {
    char s[] = "aZ\xe9\xc9-q";
    UpperZ(s);
    EXPECT_STREQ(s, "AZ\xe9\xc9-Q");
    // LowerBuffer goes by the length it is given: 6 covers the whole text, and the two bytes above
    // 127 stay as they are.
    LowerBuffer(s, 6);
    EXPECT_STREQ(s, "az\xe9\xc9-q");
}

}  // namespace

}  // namespace common
