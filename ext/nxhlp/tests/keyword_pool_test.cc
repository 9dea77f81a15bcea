#include "ext/nxhlp/keyword_pool.h"

#include <gtest/gtest.h>

namespace nxhlp {
namespace {

TEST(KeywordPoolTest, LargeRequestsGetTheirOwnBlockAndSmallOnesGoOnInTheCurrentOne) {
    KeywordPool pool;
    auto* first = static_cast<char*>(pool.Take(16));
    auto* large = static_cast<char*>(pool.Take(KeywordPool::kBlockBytes + 1));
    auto* second = static_cast<char*>(pool.Take(16));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(second, first + 16);  // the current block stayed current
    // A request that does not fit strictly opens a fresh block.
    auto* rest = static_cast<char*>(pool.Take(KeywordPool::kBlockBytes - 32));
    EXPECT_NE(rest, second + 16);
    for (int i = 0; i < 1000; ++i) static_cast<char*>(pool.Take(40))[39] = 'x';
    pool.Clear();
    // Cleared, the pool starts again in a block of its own (a pointer left into a released
    // block would show under the address sanitizer here).
    auto* again = static_cast<char*>(pool.Take(16));
    again[15] = 'x';
    EXPECT_EQ(pool.Take(16), again + 16);
}

TEST(KeywordPoolTest, FirstBlockFitsALargeFirstRequest) {
    KeywordPool pool;
    auto* large = static_cast<char*>(pool.Take(3 * KeywordPool::kBlockBytes));
    large[3 * KeywordPool::kBlockBytes - 1] = 'x';
    EXPECT_NE(pool.Take(8), nullptr);
}

}  // namespace
}  // namespace nxhlp
