// The searches against the simplest model: an O(n m) longest common subsequence table. Their
// pairings must be a common subsequence (strictly increasing, equal fingerprints) as long as
// the model's: Myers' search on small inputs, the matching-pairs search on its own, and the
// line search on reordered files large enough for it to hand over from one to the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ext/nxvcs/difference/match_list_search.h"
#include "ext/nxvcs/difference/myers_search.h"

namespace nxvcs {
namespace {

// The table kept one row at a time: row i holds the lengths for a's first i elements.
int LcsLength(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    std::vector<int> above(b.size() + 1, 0), row(b.size() + 1, 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j)
            row[j] = a[i - 1] == b[j - 1] ? above[j - 1] + 1 : std::max(above[j], row[j - 1]);
        std::swap(above, row);
    }
    return above[b.size()];
}

// A random sequence over `alphabet` fingerprints (1 .. alphabet).
std::vector<uint16_t> RandomLines(std::mt19937& random, size_t count, int alphabet) {
    std::vector<uint16_t> lines(count);
    for (auto& x : lines) x = static_cast<uint16_t>(1 + random() % alphabet);
    return lines;
}

// Checks the pairings in match[base_a + 1 .. base_a + |a|] and returns how many there are.
int CheckedPairings(const std::vector<int32_t>& match, const std::vector<uint16_t>& a,
                    const std::vector<uint16_t>& b, int32_t base_a, int32_t base_b) {
    int pairs = 0;
    int32_t last_b = base_b;
    for (int32_t i = 1; i <= static_cast<int32_t>(a.size()); ++i) {
        const int32_t j = match[base_a + i];
        if (j == 0) continue;
        EXPECT_GT(j, last_b) << "pairings increase";
        EXPECT_LE(j, base_b + static_cast<int32_t>(b.size()));
        if (j <= last_b || j > base_b + static_cast<int32_t>(b.size())) return -1;
        EXPECT_EQ(a[i - 1], b[j - base_b - 1]) << "only equal lines pair";
        last_b = j;
        ++pairs;
    }
    return pairs;
}

TEST(MyersSearch, FindsALongestCommonSubsequence) {
    std::mt19937 random(12345);
    for (int round = 0; round < 4000; ++round) {
        const int alphabet = 1 + static_cast<int>(random() % 5);
        std::vector<uint16_t> a(random() % 14), b(random() % 14);
        // Now and then one side much longer, so the search leaves the square part of the grid.
        if (round % 7 == 0) b.resize(b.size() + random() % 30);
        for (auto& x : a) x = static_cast<uint16_t>(1 + random() % alphabet);
        for (auto& x : b) x = static_cast<uint16_t>(1 + random() % alphabet);
        const int32_t base_a = static_cast<int32_t>(random() % 3);
        const int32_t base_b = static_cast<int32_t>(random() % 3);
        std::vector<int32_t> match(base_a + a.size() + 2, 0);
        PairCommonLines(a, b, match, base_a, base_b);
        ASSERT_EQ(CheckedPairings(match, a, b, base_a, base_b), LcsLength(a, b)) << "round " << round;
    }
}

TEST(MatchListSearch, FindsALongestCommonSubsequence) {
    std::mt19937 random(777);
    for (int round = 0; round < 4000; ++round) {
        const int alphabet = 1 + static_cast<int>(random() % (round % 2 ? 5 : 40));
        std::vector<uint16_t> a = RandomLines(random, random() % 20, alphabet);
        std::vector<uint16_t> b = RandomLines(random, random() % 20, alphabet);
        if (round % 7 == 0) b.resize(b.size() + random() % 30, uint16_t(1 + random() % alphabet));
        const int32_t base_a = static_cast<int32_t>(random() % 3);
        const int32_t base_b = static_cast<int32_t>(random() % 3);
        std::vector<int32_t> match(base_a + a.size() + 2, 0);
        ASSERT_TRUE(PairCommonLinesByMatches(a, b, match, base_a, base_b, INT64_MAX));
        ASSERT_EQ(CheckedPairings(match, a, b, base_a, base_b), LcsLength(a, b)) << "round " << round;
    }
}

TEST(MatchListSearch, RefusesMorePairsThanAllowedAndWritesNothing) {
    const std::vector<uint16_t> a = {1, 2, 1, 3};
    const std::vector<uint16_t> b = {1, 1, 2};
    EXPECT_EQ(MatchingPairCount(a, b), 5);
    std::vector<int32_t> match(a.size() + 2, 0);
    EXPECT_FALSE(PairCommonLinesByMatches(a, b, match, 0, 0, 4));
    EXPECT_EQ(match, std::vector<int32_t>(a.size() + 2, 0));
    EXPECT_TRUE(PairCommonLinesByMatches(a, b, match, 0, 0, 5));
    EXPECT_EQ(CheckedPairings(match, a, b, 0, 0), 2);
}

// Files of a few thousand lines whose lines were reordered, with a few fingerprints that recur
// (blank lines, braces) and some lines on one side only: Myers' search would need an edit
// distance near N + M, so the line search hands over to the matching-pairs search, and the
// result must still be a longest common subsequence; a copy with scattered changes stays with
// Myers' search and is as long too.
TEST(MyersSearch, ReorderedAndChangedFilesStayLongest) {
    std::mt19937 random(2024);
    for (int round = 0; round < 6; ++round) {
        const size_t count = 2500 + random() % 1500;
        std::vector<uint16_t> a(count);
        for (auto& x : a) x = static_cast<uint16_t>(random() % 8 == 0 ? 1 + random() % 4
                                                                      : 5 + random() % 60000);
        std::vector<uint16_t> b = a;
        if (round % 3 == 2) {
            for (int c = 0; c < 40; ++c) b[random() % b.size()] = uint16_t(5 + random() % 60000);
        } else {
            std::shuffle(b.begin(), b.end(), random);
            // One stretch of a kept in order, and lines of b's own.
            std::copy(a.begin() + 100, a.begin() + 300, b.begin() + 500);
            for (int c = 0; c < 200; ++c) b.insert(b.begin() + random() % b.size(), uint16_t(61000 + c));
        }
        if (round % 2) std::swap(a, b);
        std::vector<int32_t> match(a.size() + 2, 0);
        PairCommonLines(a, b, match, 0, 0);
        ASSERT_EQ(CheckedPairings(match, a, b, 0, 0), LcsLength(a, b)) << "round " << round;
    }
}

TEST(MyersSearch, ReportsProgressInOrder) {
    const std::vector<uint16_t> a = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint16_t> b = {9, 2, 3, 9, 5, 9, 7, 9};
    std::vector<int32_t> match(a.size() + 2, 0);
    std::vector<int32_t> seen;
    PairCommonLines(a, b, match, 0, 0, [&seen](int32_t before) { seen.push_back(before); });
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST(MyersSearch, OneExtraLineLeavesTheRestPaired) {
    // X b c against b c: both b and c pair.
    const std::vector<uint16_t> a = {7, 2, 3};
    const std::vector<uint16_t> b = {2, 3};
    std::vector<int32_t> match(5, 0);
    PairCommonLines(a, b, match, 0, 0);
    EXPECT_EQ(match, (std::vector<int32_t>{0, 0, 1, 2, 0}));
}

}  // namespace
}  // namespace nxvcs
