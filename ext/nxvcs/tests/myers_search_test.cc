// The search against the simplest model: an O(n m) longest common subsequence table. The
// search's pairings must be a common subsequence (strictly increasing, equal fingerprints) as
// long as the model's.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ext/nxvcs/myers_search.h"

namespace nxvcs {
namespace {

int LcsLength(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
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
