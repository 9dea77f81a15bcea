/*
 * Checks the table-driven substring search against two plain reference searches and against fixed
 * positions. The Forward and Backward wrappers prepare the shared TextSearch object and then scan
 * with it, so every scan relies on the preparation made just before it for the same pattern
 * length, direction and case mode. Positions are 1-based and 0 means not found. When case is
 * ignored, the scanners expect a pattern already in upper case, which the wrappers supply.
 */
#include "common/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/chars.h"

namespace common {

namespace {

// The obvious search: every start position in turn.
int32_t NaiveForward(const std::string& p, const std::string& t, int32_t start, bool noCase) {
    if (p.empty()) return 0;
    auto eq = [&](char a, char b) {
        // Both sides are folded here, so the pattern may come in either case; NaiveBackward folds
        // the text only.
        return noCase ? UpperByte(uint8_t(a)) == UpperByte(uint8_t(b)) : a == b;
    };
    // A start below 1 counts as 1. The sum is signed 64-bit, so a pattern longer than the text
    // simply gives no round of the loop.
    for (int64_t b = start < 1 ? 0 : start - 1; b + int64_t(p.size()) <= int64_t(t.size()); ++b) {
        size_t i = 0;
        while (i < p.size() && eq(t[size_t(b) + i], p[i])) ++i;
        if (i == p.size()) return int32_t(b + 1);
    }
    return 0;
}

// Tries window starts from right to left, beginning at start or at the last window that fits. When
// case is ignored, the caller must pass the pattern in upper case.
int32_t NaiveBackward(const std::string& p, const std::string& t, int32_t start, bool noCase) {
    if (p.empty() || start <= 0) return 0;
    // For "ab" in "abab" from 5 this is min(4, 2) = 2, so the answer is 3. A pattern longer than
    // the text makes it negative and the loop is skipped.
    int64_t b = std::min<int64_t>(start - 1, int64_t(t.size()) - int64_t(p.size()));
    for (; b >= 0; --b) {
        size_t i = 0;
        while (i < p.size() && (noCase ? UpperByte(uint8_t(t[size_t(b) + i])) == uint8_t(p[i])
                                       : t[size_t(b) + i] == p[i]))
            ++i;
        if (i == p.size()) return int32_t(b + 1);
    }
    return 0;
}

int32_t Forward(const std::string& p, const std::string& t, int32_t start, bool noCase) {
    // UpperBuffer works in place, so the caller's pattern is upper-cased in a copy.
    std::string pattern = p;
    if (noCase) UpperBuffer(pattern.data(), int32_t(pattern.size()));
    EXPECT_EQ(PrepareTextSearch(pattern.data(), int32_t(pattern.size()), 1, noCase, false), 0);
    return TextSearch.ScanForward(start, pattern.data(), int32_t(pattern.size()), t.data(),
                                  int32_t(t.size()));
}

int32_t Backward(const std::string& p, const std::string& t, int32_t start, bool noCase) {
    std::string pattern = p;
    if (noCase) UpperBuffer(pattern.data(), int32_t(pattern.size()));
    // Direction -1 fills the skip table for right-to-left use: the last occurrence recorded for a
    // byte is its leftmost, which HorspoolBackward relies on.
    EXPECT_EQ(PrepareTextSearch(pattern.data(), int32_t(pattern.size()), -1, noCase, false), 0);
    return TextSearch.ScanBackward(start, pattern.data(), int32_t(pattern.size()), t.data(),
                                   int32_t(t.size()));
}

TEST(TextSearch, TableOfCasesBothWaysWithAndWithoutCase) {
    struct Case {
        std::string pattern, text;
        int32_t start;
        bool noCase;
        int32_t forward, backward;
    };
    // A backward start is the rightmost window start allowed: "aab" in "aaab" is found at 2 when
    // starting from 2, but not from 1.
    const Case cases[] = {
        // Overlapping candidates: every occurrence of the examined byte is tried.
        {"aab", "aaab", 1, false, 2, 0},      {"aab", "aaab", 2, false, 2, 2},
        {"baa", "baaa", 9, false, 0, 1},      {"abab", "abababab", 1, false, 1, 1},
        {"abab", "abababab", 8, false, 0, 5}, {"abc", "xxABCxx", 1, true, 3, 0},
        {"abc", "xxABCxx", 9, true, 0, 3},    {"abc", "xxABCxx", 1, false, 0, 0},
        {"ABC", "xxabcxx", 1, false, 0, 0},   {"x", "x", 1, false, 1, 1},
        {"", "abc", 1, false, 0, 0},          {"abcd", "abc", 1, false, 0, 0},
        {"ab", "abab", 5, false, 0, 3},  // forward start past the text; backward from the end
        {"ab", "abab", 0, false, 1, 0},  // backward start 0 finds nothing
        {"ab", "abab", -3, false, 1, 0},      {"ab", "abab", 3, false, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.pattern + "' in '" + c.text + "' from " + std::to_string(c.start) +
                     (c.noCase ? " no case" : ""));
        EXPECT_EQ(Forward(c.pattern, c.text, c.start, c.noCase), c.forward);
        EXPECT_EQ(Backward(c.pattern, c.text, c.start, c.noCase), c.backward);
    }
}

TEST(TextSearch, ScanOfAnotherPatternLengthFindsNothing) {
    ASSERT_EQ(PrepareTextSearch("ab", 2, 1, false, false), 0);
    // "abc" does stand at position 2, but the tables were prepared for two bytes, so the scan
    // refuses a length of three and returns 0.
    EXPECT_EQ(TextSearch.ScanForward(1, "abc", 3, "xabc", 4), 0);
}

TEST(TextSearch, MatchesTheNaiveSearchOnRandomTexts) {
    // A fixed seed gives the same cases on each run, so a failure can be repeated.
    std::mt19937 rng(1214);
    // Few distinct bytes make matches and near misses frequent; 0xFF checks a byte that is
    // negative where char is signed.
    const std::string alphabets[] = {"ab", "abC", "aAbB", "abcdefgh\xff"};
    for (int round = 0; round < 20000; ++round) {
        const std::string& alphabet = alphabets[rng() % 4];
        auto randomText = [&](size_t n) {
            std::string s;
            for (size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
            return s;
        };
        const std::string text = randomText(rng() % 40);
        const std::string pattern = randomText(1 + rng() % 5);
        // Runs from -1 to the text size + 2, so starts before the text and past its end are both
        // covered.
        const int32_t start = int32_t(rng() % (text.size() + 4)) - 1;
        const bool noCase = rng() % 2;
        SCOPED_TRACE("'" + pattern + "' in '" + text + "' from " + std::to_string(start));
        ASSERT_EQ(Forward(pattern, text, start, noCase),
                  NaiveForward(pattern, text, start, noCase));
        // NaiveBackward compares folded text with the pattern as given, so it needs the
        // upper-cased copy.
        std::string upper = pattern;
        if (noCase) UpperBuffer(upper.data(), int32_t(upper.size()));
        ASSERT_EQ(Backward(pattern, text, start, noCase),
                  NaiveBackward(upper, text, start, noCase));
    }
}

// Scans against the naive search over longer texts: candidates for the anchor byte come thick
// or thin, so both the candidate scan and its hand-over to the Horspool loop run, in vector
// blocks and in the bytes left over.
TEST(TextSearch, MatchesTheNaiveSearchOnLongTexts) {
    std::mt19937 rng(4711);
    const std::string alphabets[] = {"a", "ab", "aAbB", "abcdefghijklmnopqrstuvwxyz ",
                                     "xX\x80\xe0"};
    for (int round = 0; round < 3000; ++round) {
        const std::string& alphabet = alphabets[rng() % std::size(alphabets)];
        auto randomText = [&](size_t n) {
            std::string s;
            for (size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
            return s;
        };
        // The hand-over to the Horspool loop needs more than 32 failed candidates. At the 33rd it
        // happens only if the scan has moved less than 33 * 16 = 528 bytes, so short texts would
        // rarely reach it.
        std::string text = randomText(rng() % 3000);
        // Patterns of 1 to 3 bytes, of one repeated byte, or longer; now and then planted at
        // the very start or end of the text.
        std::string pattern;
        switch (rng() % 3) {
            case 0:
                pattern = randomText(1 + rng() % 3);
                break;
            case 1:
                pattern = std::string(1 + rng() % 6, alphabet[rng() % alphabet.size()]);
                break;
            default:
                pattern = randomText(4 + rng() % 12);
                break;
        }
        // A planted pattern makes sure that the first or last window that fits is a match, where
        // an error of one in the scan limits would show.
        if (rng() % 4 == 0 && text.size() >= pattern.size()) {
            if (rng() % 2)
                text.replace(0, pattern.size(), pattern);
            else
                text.replace(text.size() - pattern.size(), pattern.size(), pattern);
        }
        const bool noCase = rng() % 2;
        std::string upper = pattern;
        if (noCase) UpperBuffer(upper.data(), int32_t(upper.size()));
        // Going backward, 1 allows only the first window and size + 1 is cut to the last one that
        // fits; going forward, size + 1 leaves no window at all.
        for (int32_t start : {1, int32_t(rng() % (text.size() + 2)), int32_t(text.size()) + 1}) {
            SCOPED_TRACE("'" + pattern + "' in " + std::to_string(text.size()) + " bytes from " +
                         std::to_string(start) + (noCase ? " no case" : ""));
            ASSERT_EQ(Forward(pattern, text, start, noCase),
                      NaiveForward(pattern, text, start, noCase));
            ASSERT_EQ(Backward(pattern, text, start, noCase),
                      NaiveBackward(upper, text, start, noCase));
        }
    }
}

// Every byte value as a pattern byte, alone and inside a pattern, in a text holding every byte
// value: letters match in either case when case is ignored; no other byte is folded.
TEST(TextSearch, CaseFoldingOfEveryByte) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += char(c);
    // Two copies make the first and last match differ: with case ignored, "A" is found at 66 going
    // forward and at 354 going backward, where the second copy's "a" stands.
    const std::string text = all + all + "-";
    for (int c = 0; c < 256; ++c) {
        // In the text 0x01 is followed only by 0x02, so the three-byte pattern matches for c = 2
        // alone; for the others both searches must return 0.
        for (const std::string& pattern :
             {std::string(1, char(c)), "\x01" + std::string(1, char(c)) + "\x03"}) {
            for (bool noCase : {false, true}) {
                SCOPED_TRACE("byte " + std::to_string(c) + " in " + std::to_string(pattern.size()) +
                             (noCase ? " no case" : ""));
                std::string upper = pattern;
                if (noCase) UpperBuffer(upper.data(), int32_t(upper.size()));
                EXPECT_EQ(Forward(pattern, text, 1, noCase),
                          NaiveForward(pattern, text, 1, noCase));
                EXPECT_EQ(Backward(pattern, text, 9999, noCase),
                          NaiveBackward(upper, text, 9999, noCase));
            }
        }
    }
    // With case ignored, a byte folds to its upper-case letter only.
    EXPECT_EQ(Forward("q", "xxQxqx", 1, true), 3);
    EXPECT_EQ(Backward("q", "xxQxqx", 9, true), 5);
    // 0xC9 and 0xE9 are 0x20 apart, like the two cases of an ASCII letter, yet they must stay
    // distinct.
    EXPECT_EQ(Forward("\xe9", "\xc9\xe9", 1, true), 2);
    EXPECT_EQ(Backward("\xc9", "\xc9\xe9", 9, true), 1);
    // A pattern byte that is a lower-case letter, though case is ignored, matches nothing: the
    // text is upper-cased before it is compared.
    ASSERT_EQ(PrepareTextSearch("ab", 2, 1, true, false), 0);
    // ChooseAnchor finds no text byte that can stand for a lower-case "b", so the anchor count is
    // 0 and FindAnchor returns null at once.
    EXPECT_EQ(TextSearch.ScanForward(1, "ab", 2, "abAB", 4), 0);
    ASSERT_EQ(PrepareTextSearch("ab", 2, -1, true, false), 0);
    EXPECT_EQ(TextSearch.ScanBackward(9, "ab", 2, "abAB", 4), 0);
}

// The skip table holds one int32_t per pattern byte and is kept between preparations. These
// patterns need 8, 404 and 8000 bytes, so a later, longer one must not write past a block sized
// for an earlier one.
TEST(TextSearch, LongerPatternsGrowTheTables) {
    const std::string text = std::string(5000, 'a') + std::string(300, 'b') + "c";
    const std::string pattern = std::string(100, 'b') + "c";
    EXPECT_EQ(Forward("ab", text, 1, false), 5000);
    // The "c" has index 5300 and 100 bytes of "b" precede it, so the match begins at index 5200.
    EXPECT_EQ(Forward(pattern, text, 1, false), 5201);
    EXPECT_EQ(Backward(pattern, text, 99999, false), 5201);
    EXPECT_EQ(Backward(std::string(2000, 'a'), text, 99999, false), 3001);
}

}  // namespace

}  // namespace common
