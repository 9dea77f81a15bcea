/*
 * Pins down the bucket number, the comparison order and the prefix test of the keyword index with
 * small literal cases.
 */
#include "ext/nxhlp/keyword_hash.h"

#include <gtest/gtest.h>

namespace nxhlp {
namespace {

TEST(KeywordBucketTest, FirstTwoCharactersPickTheBucket) {
    // The expected numbers rest on character codes: digits 1 to 10, letters 11 to 36 in either
    // case, '_' 37. Each code loses its low two bits, so "a2" (code 3) shares bucket 512 with
    // "a0", while "a3" (code 4) gives 513.
    struct Case {
        const char* text;
        int bucket;
    } cases[] = {
        {"ab", (11 >> 2) * 256 + (12 >> 2)},
        {"AB", (11 >> 2) * 256 + (12 >> 2)},
        {"aB", (11 >> 2) * 256 + (12 >> 2)},
        {"a0", (11 >> 2) * 256 + 0},
        {"a2", (11 >> 2) * 256 + 0},
        {"a3", (11 >> 2) * 256 + 1},
        {"__x", (37 >> 2) * 256 + (37 >> 2)},
        {"zz", (36 >> 2) * 256 + (36 >> 2)},
        {"a", kOtherBucket},
        {"", kOtherBucket},
        {"-a", kOtherBucket},
        {"a.", kOtherBucket},
        {"a\xC3", kOtherBucket},
    };
    for (const Case& c : cases) EXPECT_EQ(KeywordBucket(c.text), c.bucket) << c.text;
}

TEST(CompareKeywordsTest, CaseIgnoredButSignFromCharactersAsWritten) {
    EXPECT_EQ(CompareKeywords("Open", "oPEN"), 0);
    EXPECT_LT(CompareKeywords("abc", "abd"), 0);
    EXPECT_GT(CompareKeywords("abcd", "ABC"), 0);
    EXPECT_LT(CompareKeywords("ab", "abc"), 0);
    // '_' (95) against 'b' (98): upper-cased they differ ('_' against 'B'), written '_' < 'b'.
    EXPECT_LT(CompareKeywords("a_", "ab"), 0);
    // Written 'B' is 66, below '_' at 95, so the sign turns round although "ab" and "aB" compare
    // as equal.
    EXPECT_GT(CompareKeywords("a_", "aB"), 0);
}

TEST(StartsWithNoCaseTest, PrefixesAndNonPrefixes) {
    EXPECT_TRUE(StartsWithNoCase("OpenFile", "open"));
    EXPECT_TRUE(StartsWithNoCase("x", ""));
    EXPECT_FALSE(StartsWithNoCase("op", "open"));
    EXPECT_FALSE(StartsWithNoCase("OpenFile", "opf"));
}

}  // namespace
}  // namespace nxhlp
