#include "common/chars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Dbcs, OffAtStartSoEveryByteIsABoundary) {
    EXPECT_EQ(DbcsActive, 0);
    const char text[] = "ab\x81\x82";
    for (int i = 0; i <= 4; ++i) EXPECT_TRUE(IsCharBoundary(text, text + i));
    EXPECT_EQ(PrevCharStart(text, text + 4), text + 3);
    EXPECT_EQ(PrevCharStart(text, text), text);
}

TEST(Dbcs, BoundariesFollowTheLeadByteTableWhenSwitchedOn) {
    DbcsActive = 1;
    LeadByteTable[0x81] = 1;
    const char text[] = "a\x81\x81\x81x";  // a, (81 81), (81 x)
    EXPECT_TRUE(IsCharBoundary(text, text + 1));
    EXPECT_FALSE(IsCharBoundary(text, text + 2));
    EXPECT_TRUE(IsCharBoundary(text, text + 3));
    EXPECT_FALSE(IsCharBoundary(text, text + 4));
    EXPECT_EQ(PrevCharStart(text, text + 5), text + 3);
    ResetDbcs();
    EXPECT_EQ(DbcsActive, 0);
    EXPECT_EQ(LeadByteTable[0x81], 0);
}

TEST(SearchBytes, FindsAndNeverReadsPastTheText) {
    const std::string text = "xabcab";
    EXPECT_EQ(SearchBytes("ab", 2, text.data(), 6, 1), text.data() + 1);
    EXPECT_EQ(SearchBytes("ab", 2, text.data(), 6, 3), text.data() + 4);
    EXPECT_EQ(SearchBytes("ab", 2, text.data(), 6, -5), text.data() + 1);
    EXPECT_EQ(SearchBytes("ab", 2, text.data(), 6, 6), nullptr);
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
        std::strcpy(buf, c.in);
        StripZ(buf, c.option, c.byte, c.noTab);
        EXPECT_STREQ(buf, c.out) << "'" << c.in << "' option " << c.option;
    }
}

TEST(PopDelimitedToken, SplitsAtTheDelimiterAndTrimsBlanks) {
    char s[32] = " key = value";
    char dst[16];
    PopDelimitedToken(s, dst, sizeof dst, false, '=');
    EXPECT_STREQ(dst, "key");
    EXPECT_STREQ(s, " value");
    PopDelimitedToken(s, dst, sizeof dst, true, '=');
    EXPECT_STREQ(dst, " value") << "no delimiter: the whole rest";
    EXPECT_STREQ(s, "");
    char t[32] = "abcdef;g";
    PopDelimitedToken(t, dst, 4, false, ';');
    EXPECT_STREQ(dst, "abc");
    EXPECT_STREQ(t, "g");
    PopDelimitedToken(t, nullptr, 0, false, ';');
    EXPECT_STREQ(t, "");
}

TEST(NextWordInBuffer, WordsAndTheNextPosition) {
    const char* text = " \tone  two\t";
    char word[8];
    int32_t n = -1;
    EXPECT_EQ(NextWordInBuffer(1, text, 11, word, &n, 8), 8);
    EXPECT_EQ(std::string(word, size_t(n)), "one");
    EXPECT_EQ(NextWordInBuffer(6, text, 11, word, &n, 2), 0);
    EXPECT_EQ(std::string(word, size_t(n)), "tw");
    EXPECT_EQ(NextWordInBuffer(11, text, 11, word, &n, 8), 0);
    EXPECT_EQ(n, 0);
}

TEST(CaseConversion, AsciiLettersOnly) {
    char s[] = "aZ\xe9\xc9-q";
    UpperZ(s);
    EXPECT_STREQ(s, "AZ\xe9\xc9-Q");
    LowerZ(s);
    EXPECT_STREQ(s, "az\xe9\xc9-q");
    EXPECT_EQ(LastCharOfZ(""), ' ');
    EXPECT_EQ(LastCharOfZ("ab"), 'b');
    EXPECT_EQ(QueryAltPlatform(), 0);
}

}  // namespace
