/*
 * Checks helpers for zero-terminated strings whose size argument counts the terminator: bounded
 * copies and appends, PopArgument, which takes the first argument off a string in place, and
 * comparison without case.
 */
#include "common/zstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace common {

namespace {

TEST(ZstrCopy, BoundedCopiesAlwaysTerminate) {
    char buf[6] = "xxxxx";
    EXPECT_STREQ(CopyZBounded(buf, "abcdefgh", 4), "abc");
    // With size 4 only buf[0] to buf[3] may be written.
    EXPECT_EQ(buf[4], 'x');
    EXPECT_STREQ(CopyStrBounded(buf, "ab", 6), "ab");
    EXPECT_STREQ(CopyZBounded(buf, "ab", 1), "");
    EXPECT_STREQ(CopyBytesToZ(buf, "a\0b", 3, 6), "a");
    // The copy goes by count, so a zero among the bytes does not end it.
    EXPECT_EQ(buf[2], 'b');
    EXPECT_STREQ(CopyBytesToZ(buf, "abcdefgh", 8, 6), "abcde");
}

TEST(ZstrAppend, StopsAtTheBufferEnd) {
    char buf[6] = "ab";
    EXPECT_STREQ(AppendZBounded(buf, "cdefg", 6), "abcde");
    EXPECT_STREQ(AppendStrBounded(buf, "z", 6), "abcde");
    char full[4] = {'a', 'b', 'c', 'd'};  // no terminator within the size
    AppendZBounded(full, "x", 4);
    // With no terminator inside the size there is no room to append, and the last byte gives way
    // to one.
    EXPECT_STREQ(full, "abc");
    char bytes[8] = "a";
    AppendBytesBounded(bytes, "b\0c", 3, 8);
    // Five bytes take in the terminator after "c".
    EXPECT_EQ(std::memcmp(bytes, "ab\0c", 5), 0);
    AppendBytesBounded(bytes, "zzzzzzzz", 8, 8);
    EXPECT_EQ(bytes[7], '\0');
}

TEST(PopArgument, QuotesBlanksAndEmptyArguments) {
    struct Case {
        const char* in;
        const char* arg;
        const char* rest;
    };
    const Case cases[] = {
        {"  \"a b\"  c", "a b", "c"},
        {"one two", "one", "two"},
        {"\"open ended", "open ended", ""},
        {"   ", "", ""},
        {"\"\" x", "", ""},
        {"last", "last", ""},
    };
    for (const Case& c : cases) {
        char s[32], dst[32];
        std::strcpy(s, c.in);
        PopArgument(s, dst, sizeof dst);
        EXPECT_STREQ(dst, c.arg) << c.in;
        EXPECT_STREQ(s, c.rest) << c.in;
    }
    char s[] = "abcdefgh rest";
    char small[4];
    PopArgument(s, small, sizeof small);
    // The argument is cut to fit, but the whole word leaves s.
    EXPECT_STREQ(small, "abc");
    EXPECT_STREQ(s, "rest");
}

TEST(ZstrCompare, EqualityIgnoresCase) {
    EXPECT_TRUE(EqualZNoCase("File.TXT", "file.txt"));
    EXPECT_FALSE(EqualZNoCase("file", "files"));
}

}  // namespace

}  // namespace common
