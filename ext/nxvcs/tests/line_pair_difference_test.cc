// Character pairing and colors of a changed line pair, and the decision whether two lines are
// too different to be shown side by side.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ext/nxvcs/difference/line_pair_difference.h"

namespace nxvcs {
namespace {

// The length of a longest common subsequence, the plain way.
int LcsLength(const std::string& a, const std::string& b) {
    std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1
                                           : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

// Checks that `match` pairs equal characters in strictly increasing order; returns the count.
int CheckCommonSubsequence(const std::string& a, const std::string& b,
                           const std::vector<int32_t>& match) {
    EXPECT_EQ(match.size(), a.size() + 1);
    int pairs = 0, last = 0;
    for (size_t i = 1; i < match.size(); ++i) {
        if (match[i] == 0) continue;
        EXPECT_GT(match[i], last) << a << " | " << b;
        EXPECT_LE(match[i], static_cast<int>(b.size()));
        if (match[i] > 0 && match[i] <= static_cast<int>(b.size()))
            EXPECT_EQ(a[i - 1], b[match[i] - 1]) << a << " | " << b;
        last = match[i];
        ++pairs;
    }
    return pairs;
}

std::string RandomText(std::mt19937& random, const std::string& alphabet, int longest) {
    std::string text(random() % (longest + 1), ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
}

// Against a plain LCS: the raw pairing is a common subsequence, and a longest one unless a side
// is a single character (then only the common prefix is paired). The final pairing stays a
// common subsequence in which the paired characters of each stretch of one A token all lie in
// one B token, and the colors mark exactly what the pairing leaves out, widened over tokens.
TEST(LinePairDifference, PairingAgreesWithAPlainLongestCommonSubsequence) {
    std::mt19937 random(123);
    const std::string alphabet = "ab_ ;(x";
    for (int round = 0; round < 3000; ++round) {
        const std::string a = RandomText(random, alphabet, 12);
        const std::string b = RandomText(random, alphabet, 12);
        const std::vector<int32_t> raw = PairLineCharacters(a, b);
        const int pairs = CheckCommonSubsequence(a, b, raw);
        size_t prefix = 0;
        while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
        if ((a.size() > 1 && b.size() > 1) || prefix == a.size())
            EXPECT_EQ(pairs, LcsLength(a, b)) << a << " | " << b;
        else
            EXPECT_EQ(pairs, static_cast<int>(prefix)) << a << " | " << b;

        LinePairColors colors;
        std::vector<int32_t> match;
        ASSERT_TRUE(CompareLinePair(a, b, false, &colors, &match));
        CheckCommonSubsequence(a, b, match);
        const std::vector<CharacterToken> ta = TokenizeLineCharacters(a);
        const std::vector<CharacterToken> tb = TokenizeLineCharacters(b);
        for (size_t i = 2; i < match.size(); ++i)
            if (match[i] && match[i - 1] && ta[i].number == ta[i - 1].number)
                EXPECT_EQ(tb[match[i]].number, tb[match[i - 1]].number) << a << " | " << b;
        ASSERT_EQ(colors.a.size(), a.size() + 2);
        ASSERT_EQ(colors.b.size(), b.size() + 2);
        std::vector<bool> b_paired(b.size() + 1, false);
        for (size_t i = 1; i < match.size(); ++i) {
            if (match[i] == 0) EXPECT_EQ(colors.a[i], 13) << a << " | " << b;
            else b_paired[match[i]] = true;
            if (match[i]) EXPECT_EQ(colors.a[i], colors.b[match[i]]) << "partners agree";
        }
        for (size_t j = 1; j <= b.size(); ++j)
            if (!b_paired[j]) EXPECT_EQ(colors.b[j], 13) << a << " | " << b;
        for (uint8_t c : colors.a) EXPECT_TRUE(c == 0 || c == 13);
    }
}

std::string Marks(const std::vector<uint8_t>& block) {
    std::string marks;
    for (size_t p = 1; p + 1 < block.size(); ++p) marks += block[p] == 13 ? '^' : '.';
    return marks;
}

TEST(LinePairDifference, SimilarAndTooDifferentPairs) {
    struct Case {
        const char* a;
        const char* b;
        bool similar;        // with judge
        const char* marks_a;  // colors without judge: '^' differs
        const char* marks_b;
    };
    const Case cases[] = {
        // Within a token only the stretch between its first and last differing character.
        {"int x = 1;", "int y = 1;", true, "....^.....", "....^....."},
        {"", "abc", true, "", "^^^"},
        {"abc", "", true, "^^^", ""},
        {"same", "same", true, "....", "...."},
        // A single-character line pairs only its common prefix.
        {"b", "ab", true, "^", "^^"},
        // Four matched signs, two before text, no whole word group: too different.
        {"f(a, b)", "g(c, d)", false, "^.^..^.", "^.^..^."},
        // Three matched signs, two of them followed by a blank, one whole word group among two.
        {": x; yz!", ": x;!", false, "....^^^.", "....."},
        // The words agree, only a sign differs.
        {"call(one, two);", "call(one; two);", true, "........^......",
         "........^......"},
    };
    for (const Case& c : cases) {
        LinePairColors colors;
        EXPECT_EQ(CompareLinePair(c.a, c.b, true, &colors), c.similar) << c.a << " | " << c.b;
        ASSERT_TRUE(CompareLinePair(c.a, c.b, false, &colors)) << "without judge always stored";
        EXPECT_EQ(Marks(colors.a), c.marks_a) << c.a << " | " << c.b;
        EXPECT_EQ(Marks(colors.b), c.marks_b) << c.a << " | " << c.b;
    }
}

TEST(LinePairDifference, WordCharactersIncludingBlanksShareATokenAndSignsStandAlone) {
    const std::vector<CharacterToken> t = TokenizeLineCharacters("a_1 #b+=c");
    std::vector<int32_t> numbers;
    std::vector<bool> singles;
    for (size_t i = 1; i < t.size(); ++i) {
        numbers.push_back(t[i].number);
        singles.push_back(t[i].single);
    }
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 2, 3, 4}));
    EXPECT_EQ(singles,
              (std::vector<bool>{false, false, false, false, false, false, true, true, false}));
}

}  // namespace
}  // namespace nxvcs
