// Copies of stored records for key comparisons: found only for the position they were kept
// for and only until forgotten or cleared; records too long are not kept.
#include "ext/symstore/record_image_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace symstore {
namespace {

const uint8_t kBytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

TEST(RecordImageCache, KeepsForgetsAndClears) {
    RecordImageCache copies;
    EXPECT_EQ(copies.Find(100), nullptr);
    copies.Put(100, kBytes, sizeof kBytes);
    copies.Put(8300, kBytes + 2, 4);
    ASSERT_NE(copies.Find(100), nullptr);
    EXPECT_EQ(std::memcmp(copies.Find(100), kBytes, sizeof kBytes), 0);
    EXPECT_EQ(copies.Find(8300)[0], 3);
    EXPECT_EQ(copies.Find(101), nullptr);

    copies.Forget(100);
    EXPECT_EQ(copies.Find(100), nullptr);
    EXPECT_NE(copies.Find(8300), nullptr);
    copies.Forget(555);  // a position never kept: nothing happens

    copies.Clear();
    EXPECT_EQ(copies.Find(8300), nullptr);
    copies.Put(8300, kBytes, 1);
    EXPECT_EQ(copies.Find(8300)[0], 1);
    copies.Release();
    EXPECT_EQ(copies.Find(8300), nullptr);
}

TEST(RecordImageCache, RefusesLongRecordsAndBadPositions) {
    RecordImageCache copies;
    std::vector<uint8_t> longest(RecordImageCache::kImageBytes, 7);
    copies.Put(200, longest.data(), int32_t(longest.size()));
    EXPECT_NE(copies.Find(200), nullptr);
    std::vector<uint8_t> too_long(RecordImageCache::kImageBytes + 1, 7);
    copies.Put(300, too_long.data(), int32_t(too_long.size()));
    EXPECT_EQ(copies.Find(300), nullptr);
    copies.Put(0, kBytes, 1);
    EXPECT_EQ(copies.Find(0), nullptr);
}

// Two positions that share an entry: the later one takes it, the earlier is no longer found.
TEST(RecordImageCache, ALaterPositionTakesASharedEntry) {
    RecordImageCache copies;
    std::vector<uint8_t> mark = {42};
    copies.Put(1, kBytes, 1);
    int32_t other = 2;
    for (; other < (1 << 24); ++other) {
        copies.Put(other, mark.data(), 1);
        if (copies.Find(1) == nullptr) break;
    }
    ASSERT_LT(other, 1 << 24);
    EXPECT_EQ(copies.Find(other)[0], 42);
}

}  // namespace
}  // namespace symstore
