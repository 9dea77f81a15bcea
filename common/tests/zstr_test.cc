#include "common/zstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ZstrCopy, BoundedCopiesAlwaysTerminate) {
    char buf[6] = "xxxxx";
    EXPECT_STREQ(CopyZBounded(buf, "abcdefgh", 4), "abc");
    EXPECT_EQ(buf[4], 'x');
    EXPECT_STREQ(CopyStrBounded(buf, "ab", 6), "ab");
    EXPECT_STREQ(CopyZBounded(buf, "ab", 1), "");
    EXPECT_STREQ(CopyBytesToZ(buf, "a\0b", 3, 6), "a");
    EXPECT_EQ(buf[2], 'b');
    EXPECT_STREQ(CopyBytesToZ(buf, "abcdefgh", 8, 6), "abcde");
}

TEST(ZstrAppend, StopsAtTheBufferEnd) {
    char buf[6] = "ab";
    EXPECT_STREQ(AppendZBounded(buf, "cdefg", 6), "abcde");
    EXPECT_STREQ(AppendStrBounded(buf, "z", 6), "abcde");
    char full[4] = {'a', 'b', 'c', 'd'};  // no terminator within the size
    AppendZBounded(full, "x", 4);
    EXPECT_STREQ(full, "abc");
    char bytes[8] = "a";
    AppendBytesBounded(bytes, "b\0c", 3, 8);
    EXPECT_EQ(std::memcmp(bytes, "ab\0c", 5), 0);
    AppendBytesBounded(bytes, "zzzzzzzz", 8, 8);
    EXPECT_EQ(bytes[7], '\0');
}

TEST(ZstrSubstrAndDelete, FollowTheLstrRules) {
    char dst[8];
    SubstrZ(dst, "abcdef", 2, 3, 8);
    EXPECT_STREQ(dst, "bcd");
    SubstrZ(dst, "abcdef", 2, -1, 4);
    EXPECT_STREQ(dst, "bcd");
    SubstrZ(dst, "abcdef", 7, 1, 8);
    EXPECT_STREQ(dst, "");
    char s[] = "abcdef";
    DeleteFromZ(s, 2, 2);
    EXPECT_STREQ(s, "adef");
    DeleteFromZ(s, 3, 99);
    EXPECT_STREQ(s, "ad");
    DeleteFromZ(s, 0, 1);
    EXPECT_STREQ(s, "ad");
}

TEST(PopArgument, QuotesBlanksAndEmptyArguments) {
    struct Case {
        const char* in;
        bool quotes;
        const char* arg;
        const char* rest;
    };
    const Case cases[] = {
        {"  \"a b\"  c", true, "a b", "c"},
        {"  \"a b\"  c", false, "\"a", "b\"  c"},
        {"one two", true, "one", "two"},
        {"\"open ended", true, "open ended", ""},
        {"   ", true, "", ""},
        {"\"\" x", true, "", ""},
        {"last", false, "last", ""},
    };
    for (const Case& c : cases) {
        char s[32], dst[32];
        std::strcpy(s, c.in);
        if (c.quotes)
            PopArgument(s, dst, sizeof dst);
        else
            PopWord(s, dst, sizeof dst);
        EXPECT_STREQ(dst, c.arg) << c.in;
        EXPECT_STREQ(s, c.rest) << c.in;
    }
    char s[] = "abcdefgh rest";
    char small[4];
    PopArgument(s, small, sizeof small);
    EXPECT_STREQ(small, "abc");
    EXPECT_STREQ(s, "rest");
}

TEST(ZstrFind, PositionsAndAddresses) {
    const char* text = "abcabc";
    EXPECT_EQ(FindBytes("ca", 2, text, 6, 1), 3);
    EXPECT_EQ(FindBytes("ca", 2, text, 6, 4), 0);
    EXPECT_EQ(FindZPos("bc", text, 3), 5);
    EXPECT_EQ(FindZ("bc", text, 3), text + 4);
    EXPECT_EQ(FindZ("x", text, 1), nullptr);
    EXPECT_EQ(FindZPos("", text, 1), 0);
    EXPECT_EQ(FindCharPos('c', text, 4), 6);
    EXPECT_EQ(FindCharZ('a', text, 2), text + 3);
    EXPECT_EQ(FindCharZ('z', text, 1), nullptr);
    uint8_t table[256] = {};
    table['c'] = 1;
    EXPECT_EQ(FindInSetForward(table, text, 6), text + 2);
    EXPECT_EQ(FindInSetForward(table, text, 2), nullptr);
    EXPECT_EQ(FindInSetBackward(table, text + 5, 6), text + 5);
    EXPECT_EQ(FindInSetBackward(table, text + 4, 5), text + 2);
    EXPECT_EQ(FindInSetBackward(table, text + 1, 2), nullptr);
}

TEST(ZstrCompare, PrefixEqualityAndOrdering) {
    EXPECT_TRUE(IsPrefixZ("ab", "abc", false));
    EXPECT_FALSE(IsPrefixZ("AB", "abc", false));
    EXPECT_TRUE(IsPrefixZ("AB", "abc", true));
    EXPECT_FALSE(IsPrefixZ("", "abc", true));
    EXPECT_FALSE(IsPrefixZ("abcd", "abc", true));
    EXPECT_TRUE(EqualZNoCase("File.TXT", "file.txt"));
    EXPECT_FALSE(EqualZNoCase("file", "files"));
    EXPECT_EQ(CompareZNoCase("ABC", "abc"), 0);
    EXPECT_EQ(CompareZNoCase("abc", "ab"), 1);
    EXPECT_EQ(CompareZNoCase("ab", "abc"), -1);
    EXPECT_LT(CompareZNoCase("_", "a"), 0);
    EXPECT_GT(CompareZNoCase("B", "a"), 0);
}

TEST(ReplaceChar, ZstrAndCountedForms) {
    char s[] = "a/b/c";
    ReplaceChar(s, '\\', '/');
    EXPECT_STREQ(s, "a\\b\\c");
    char b[] = {'x', '\0', 'x'};
    ReplaceCharInBuffer(b, 3, 'y', 'x');
    EXPECT_EQ(std::string(b, 3), std::string("y\0y", 3));
}

}  // namespace
