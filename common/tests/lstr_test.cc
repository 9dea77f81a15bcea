/*
 * Exercises counted strings: copying, appending, cutting, padding, comparing, scanning and word
 * splitting. Small destinations carry guard bytes, so a test sees both the text kept and any write
 * past the capacity. Operations that take a position count from 1, and copies and appends give 0
 * when everything fitted and -1 when it did not. Make builds the larger inputs used on both sides
 * of the calls.
 */
#include "common/lstr.h"
#include "common/testing/lstr_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace common {

namespace {

// A destination with guard bytes behind its capacity, so a write past it shows.
template <int32_t N>
struct Guarded {
    LstrBuf<N> s;
    char guard[8];
    Guarded() { std::memset(guard, 'G', sizeof guard); }
    // Compares all eight guard bytes, so it must be called after the writes under test.
    bool intact() const { return std::string(guard, 8) == std::string(8, 'G'); }
};

LstrWork Make(std::string_view text) {
    LstrWork s;
    s.assign(text);
    return s;
}

TEST(LstrCopy, CutsAtTheCapacityAndReportsIt) {
    Guarded<4> g;
    EXPECT_EQ(CopyZToLstr(&g.s, "abc"), 0);
    EXPECT_EQ(g.s.view(), "abc");
    EXPECT_EQ(CopyZToLstr(&g.s, "abcdefgh"), -1);
    EXPECT_EQ(g.s.view(), "abcd");
    // The limit passed in is 2, below the capacity of 4, and the smaller one decides.
    EXPECT_EQ(CopyZToLstrBounded(g.s, "abcdef", 2), -1);
    EXPECT_EQ(g.s.view(), "ab");
    // Zero bytes are ordinary data here: the length is given, and the cut comes after four bytes
    // rather than at the first zero.
    EXPECT_EQ(CopyBytesToLstr(g.s, "a\0b\0c\0", 6, 4), -1);
    EXPECT_EQ(g.s.view(), std::string_view("a\0b\0", 4));
    const LstrWork src = Make("123456");
    EXPECT_EQ(CopyLstr(g.s, src, 4), -1);
    EXPECT_EQ(g.s.view(), "1234");
    EXPECT_TRUE(g.intact());
}

TEST(LstrAppend, WholeOrNothingAndTruncatingForms) {
    Guarded<6> g;
    g.s.assign("abc");
    // 3 + 4 = 7 bytes do not fit in 6. The plain form then adds nothing, while the truncating form
    // below adds the three that fit.
    EXPECT_EQ(AppendZToLstr(g.s, "defg", 6), -1);
    EXPECT_EQ(g.s.view(), "abc") << "a result past the capacity leaves dst unchanged";
    EXPECT_EQ(AppendZToLstrTruncating(g.s, "defg", 6), -1);
    EXPECT_EQ(g.s.view(), "abcdef");
    EXPECT_EQ(AppendLstr(g.s, Make("x"), 6), -1);
    EXPECT_EQ(g.s.view(), "abcdef");
    g.s.assign("ab");
    EXPECT_EQ(AppendZToLstr(g.s, "cd", 6), 0);
    // The byte form truncates as well, although its name does not say so: of efgh only ef is added
    // to abcd.
    EXPECT_EQ(AppendBytesToLstr(g.s, "efgh", 4, 6), -1);
    EXPECT_EQ(g.s.view(), "abcdef");
    EXPECT_TRUE(g.intact());
}

TEST(LstrToZ, TerminatedCopiesWithinSize) {
    const LstrWork src = Make("hello");
    char z[4];
    // The size counts the terminator, so four bytes hold three characters.
    EXPECT_STREQ(NXZLSTRCPY(z, src, sizeof z), "hel");
}

TEST(Substr, StartsCountsAndCapacity) {
    const LstrWork src = Make("abcdef");
    struct Case {
        int32_t start, count, capacity;
        const char* out;
    };
    // A count of -1 takes the rest of the string, and a start of 0 or past the end gives an empty
    // result. With start 1, count 6 and capacity 4, the capacity wins and abcd remains.
    const Case cases[] = {
        {2, 3, 99, "bcd"}, {2, -1, 99, "bcdef"}, {4, 99, 99, "def"}, {7, 1, 99, ""},
        {0, 2, 99, ""},    {6, 1, 99, "f"},      {1, 6, 4, "abcd"},  {1, 0, 99, ""},
    };
    for (const Case& c : cases) {
        // Starts out filled so that the empty results prove the destination was overwritten.
        LstrWork dst = Make("junk");
        SubstrLstr(dst, src, c.start, c.count, c.capacity);
        EXPECT_EQ(dst.view(), c.out) << c.start << "," << c.count;
    }
}

TEST(DeleteFromLstr, ClipsOrIgnoresOutOfRange) {
    struct Case {
        int32_t start, count;
        const char* out;
    };
    // A count past the end is clipped, so start 3 with count 99 leaves ab. A start outside 1 to 6
    // or a negative count changes nothing.
    const Case cases[] = {
        {2, 2, "adef"},   {3, 99, "ab"},     {6, 1, "abcde"}, {0, 1, "abcdef"},
        {7, 1, "abcdef"}, {2, -1, "abcdef"}, {1, 6, ""},      {2, 0, "abcdef"},
    };
    for (const Case& c : cases) {
        LstrWork s = Make("abcdef");
        DeleteFromLstr(s, c.start, c.count);
        EXPECT_EQ(s.view(), c.out) << c.start << "," << c.count;
    }
}

TEST(PadLeft, RightJustifiesWithinCapacity) {
    Guarded<6> g;
    g.s.assign("ab");
    PadLeftLstrWith(g.s, 4, ' ', 6);
    EXPECT_EQ(g.s.view(), "  ab");
    // The string is already 4 long, so a width of 3 neither pads nor cuts it.
    PadLeftLstrWith(g.s, 3, '0', 6);
    EXPECT_EQ(g.s.view(), "  ab");
    // The width of 50 is held to the capacity of 6, which leaves room for two zeros in front of
    // the four characters.
    PadLeftLstrWith(g.s, 50, '0', 6);
    EXPECT_EQ(g.s.view(), "00  ab");
    EXPECT_TRUE(g.intact());
}

TEST(LstrCompare, EqualityAndOrdering) {
    // When one string is a prefix of the other, the shorter sorts first.
    EXPECT_EQ(CompareLstr(Make("ab"), Make("abc")), -1);
    EXPECT_EQ(CompareLstr(Make("abc"), Make("ab")), 1);
    EXPECT_EQ(CompareLstr(Make("b"), Make("a")), 1);
    EXPECT_EQ(CompareLstr(Make("ab"), Make("ab")), 0);
    // Bytes compare as unsigned, so 0xff sorts after a, and the result is the byte difference 255
    // - 97 = 158. Callers should rely on the sign, not on -1 or 1.
    EXPECT_EQ(CompareLstr(Make("\xff"), Make("a")), 0xff - 'a');
    EXPECT_TRUE(LstrEqual(Make("a\0b"), Make("a\0b")));
    EXPECT_FALSE(LstrEqual(Make("ab"), Make("abc")));
    EXPECT_TRUE(LstrEqualsBytesNoCase(Make("HeLLo"), "hello", 5));
    // Case folding covers ASCII letters only; these two bytes stay different.
    EXPECT_FALSE(LstrEqualsBytesNoCase(Make("\xe9"), "\xc9", 1));
    EXPECT_TRUE(LstrEqualsBytes(Make("xy"), "xy", 2));
    EXPECT_TRUE(LstrEqualsBytesNoCase(Make("xy"), "XY", 2));
}

TEST(SpanCharSet, InAndOutOfTheSet) {
    const LstrWork set = Make(" \t");
    const char* text = "  ab c";
    // The flag chooses what to look for: false finds the first character outside the set, here the
    // a at 3, and true finds the first one inside it, the blank at 5. A result of 0 means none was
    // found or the start was outside the text.
    EXPECT_EQ(SpanCharSet(text, 6, set, false, 1), 3);
    EXPECT_EQ(SpanCharSet(text, 6, set, true, 3), 5);
    EXPECT_EQ(SpanCharSet(text, 6, set, true, 6), 0);
    EXPECT_EQ(SpanCharSet(text, 6, set, true, 0), 0);
    EXPECT_EQ(SpanCharSet(text, 6, set, true, 7), 0);
}

TEST(Words, NextAndPop) {
    LstrWork s = Make("  one\ttwo  three ");
    LstrBuf<3> word;
    // The result is the position where the next word starts: one fills 3 to 5, the tab is at 6,
    // and two begins at 7.
    EXPECT_EQ(NextWordLstr(1, s, word, 3), 7);
    EXPECT_EQ(word.view(), "one");
    LstrWork dst;
    PopWordLstr(s, dst, kLstrWorkSize);
    EXPECT_EQ(dst.view(), "one");
    EXPECT_EQ(s.view(), "two  three ");
    PopWordLstr(s, dst, kLstrWorkSize);
    PopWordLstr(s, dst, kLstrWorkSize);
    EXPECT_EQ(dst.view(), "three");
    EXPECT_EQ(s.view(), "");
    // Popping from an empty string clears dst, so the previous word does not linger.
    PopWordLstr(s, dst, kLstrWorkSize);
    EXPECT_EQ(dst.view(), "");
}

TEST(StripAndCase, LstrForms) {
    LstrWork s = Make("\t xx \t");
    // Tabs are stripped along with the blank that is passed in.
    StripLstr(s, 'B', ' ', false);
    EXPECT_EQ(s.view(), "xx");
    EXPECT_EQ(LastCharOfLstr(s), 'x');
    // An empty string has no last character, and a blank stands in for it.
    EXPECT_EQ(LastCharOfLstr(Make("")), ' ');
    s.assign("aB\xe9z");
    LstrToUpper(s);
    EXPECT_EQ(s.view(), "AB\xe9Z");
    LstrToLower(s);
    EXPECT_EQ(s.view(), "ab\xe9z");
}

struct PutCase {
    const char* dst;
    const char* src;
    int32_t column, width, sourceStart, insert, capacity;
    const char* out;
    int32_t truncated;
};

}  // namespace

}  // namespace common
