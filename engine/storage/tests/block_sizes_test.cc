/*
 * Checks which block size a given amount of text memory selects, the sizes derived from it, and
 * the node limit of the cache. The first two tests only call ChooseBlockSizes, while the last
 * configures the global cache and so pairs each InitTextStorage with ShutdownTextStorage. Its
 * divisor 11696 is the node size that goes with 8192-byte blocks.
 */
#include "engine/storage/block_sizes.h"

#include "engine/storage/block_cache.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/testing/text_storage_testing.h"
#include "gtest/gtest.h"

namespace engine {

TEST(BlockSizes, TextMemoryChoosesTheBlockSize) {
    struct Case {
        int32_t megabytes;
        int32_t data_size;
    };
    // Both sides of each step are listed: 27 and 28, 109 and 110, 355 and 356.
    const Case cases[] = {{0, 8192},    {1, 8192},    {27, 8192},   {28, 16384},  {109, 16384},
                          {110, 32768}, {355, 32768}, {356, 53248}, {1000, 53248}};
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseBlockSizes(c.megabytes).data_size, c.data_size) << c.megabytes << " MB";
    }
}

TEST(BlockSizes, DerivedSizesOfEachBlockSize) {
    struct Case {
        int32_t megabytes, reserve, node, area, image;
    };
    // The reserve is data_size / 40 rounded down (8192 gives 204); the area is the node less 28,
    // the image the area plus 8.
    const Case cases[] = {{2, 204, 11696, 11668, 11676},
                          {50, 409, 23376, 23348, 23356},
                          {200, 819, 46720, 46692, 46700},
                          {500, 1331, 75904, 75876, 75884}};
    for (const Case& c : cases) {
        BlockSizes s = ChooseBlockSizes(c.megabytes);
        EXPECT_EQ(s.reserve, c.reserve);
        EXPECT_EQ(s.node_size, c.node);
        EXPECT_EQ(s.area_size, c.area);
        EXPECT_EQ(s.image_size, c.image);
    }
    EXPECT_EQ(ChooseBlockSizes(2).initial_entries, 256);
}

TEST(CacheSize, KilobytesGiveNodesAndTheEffectiveSize) {
    ASSERT_EQ(InitTextStorage(-1, nullptr, 0), 0);
    BlockCache& cache = GlobalBlockCache();
    EXPECT_EQ(cache.max_nodes(), (256 << 20) / 11696);  // no size given: 256 MiB

    EXPECT_EQ(SetCacheSize(0), 0);
    EXPECT_EQ(cache.max_nodes(), 3);
    EXPECT_EQ(SetCacheSize(1), 11);
    EXPECT_EQ(cache.max_nodes(), 3);
    // Nodes are rounded up, the result down: 117 * 1024 / 11696 is 10.2, so 11 nodes, and 11 *
    // 11696 / 1024 gives 125.
    EXPECT_EQ(SetCacheSize(117), 125);  // 117 KB: 11 nodes
    EXPECT_EQ(cache.max_nodes(), 11);
    // No limit is asked for, but memory never runs out on Linux: the default limit comes back.
    EXPECT_EQ(SetCacheSize(-5), -1);
    EXPECT_EQ(cache.max_nodes(), (256 << 20) / 11696);
    ShutdownTextStorage();

    ASSERT_EQ(InitTextStorage(-1, nullptr, 10), 0);
    EXPECT_EQ(GlobalBlockCache().max_nodes(), (10 << 20) / 11696);  // the text memory given
    ShutdownTextStorage();
}

}  // namespace engine
