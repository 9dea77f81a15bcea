// The walk's block fetch (GetWalkBlock) against the full one (GetBlock): two caches load the
// same file and are asked for the same blocks in the same order, one through each. The shortcut
// skips only touches that change nothing, so both caches must stay in step: the same bytes,
// the same chain, the same reads and spills, the same resident blocks.
#include "engine/storage/walk_block.h"

#include <random>
#include <string>
#include <vector>

#include "storage_fixture.h"

namespace engine {

namespace {

// Lines of 1 to 150 letters, LF-ended; about `size` bytes.
std::string RandomLines(std::mt19937& rng, size_t size) {
    std::string text;
    while (text.size() < size) {
        const size_t length = 1 + rng() % 150;
        for (size_t i = 0; i < length; ++i) text.push_back(char('a' + rng() % 26));
        text.push_back('\n');
    }
    return text;
}

// One cache and the buffer it holds.
struct Side {
    BlockCache cache;
    TextStore store;

    void Load(const std::string& path, int nodes, bool read_all) {
        InitSmallCache(cache, nodes);
        store.source_handle = OpenForReading(path);
        LinePosition position;
        LoadOptions options;
        options.read_all = read_all;
        options.split_at_once = read_all ? 1 : 0;
        ASSERT_EQ(LoadBufferFile(cache, &position, store, options), 0);
    }
    void Free() {
        FreeBufferText(cache, store);
        cache.Shutdown();
        store = TextStore{};
    }
    std::vector<int32_t> Chain() {
        std::vector<int32_t> blocks;
        for (int32_t b = store.first_block; b >= 0; b = cache.Entry(b).next) blocks.push_back(b);
        return blocks;
    }
    std::string Text(BlockNode* node, int32_t block) {
        return std::string(reinterpret_cast<const char*>(cache.View(node).text()),
                           cache.Entry(block).byte_count);
    }
};

class WalkBlockTest : public ::testing::Test {
  protected:
    void TearDown() override {
        walk_.Free();
        full_.Free();
    }

    TempDir dir_;
    Side walk_;  // asked through GetWalkBlock
    Side full_;  // asked through GetBlock
};

// Steps that stay on a block, go on to the next or back, or jump anywhere, over files of 4 to 20
// blocks in caches of 3 to 8 nodes, loaded lazily or read whole.
TEST_F(WalkBlockTest, StaysInStepWithTheFullFetch) {
    std::mt19937 rng(29);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        walk_.Free();
        full_.Free();
        const std::string path = dir_.File("source" + std::to_string(round));
        WriteFile(path, RandomLines(rng, 8192 * (4 + rng() % 17)));
        const int nodes = 3 + int(rng() % 6);
        const bool read_all = rng() % 2 == 0;
        walk_.Load(path, nodes, read_all);
        full_.Load(path, nodes, read_all);
        size_t at = 0;
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            const std::vector<int32_t> chain = walk_.Chain();
            ASSERT_EQ(chain, full_.Chain());
            const uint32_t pick = rng() % 10;
            if (pick < 3) {
                at = rng() % chain.size();
            } else if (pick < 6) {
                at = std::min(at + 1, chain.size() - 1);
            } else if (pick < 7) {
                at = at > 0 ? at - 1 : 0;
            }
            at = std::min(at, chain.size() - 1);
            const int32_t block = chain[at];
            BlockNode* walk_node = nullptr;
            BlockNode* full_node = nullptr;
            ASSERT_EQ(GetWalkBlock(walk_.cache, block, walk_.store, &walk_node), 0);
            ASSERT_EQ(GetBlock(full_.cache, block, full_.store, &full_node), 0);
            ASSERT_EQ(walk_.Text(walk_node, block), full_.Text(full_node, block));
            const CacheStats& a = walk_.cache.stats();
            const CacheStats& b = full_.cache.stats();
            ASSERT_EQ(a.source_reads, b.source_reads);
            ASSERT_EQ(a.spill_writes, b.spill_writes);
            ASSERT_EQ(a.spill_reads, b.spill_reads);
            for (int32_t other : chain) {
                ASSERT_EQ(walk_.cache.Entry(other).resident(), full_.cache.Entry(other).resident())
                    << "block " << other;
            }
        }
        ExpectConsistent(walk_.cache);
        EXPECT_EQ(AllLines(walk_.cache, walk_.store), AllLines(full_.cache, full_.store));
    }
}

}  // namespace

}  // namespace engine
