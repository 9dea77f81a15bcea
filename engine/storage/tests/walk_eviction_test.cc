// Eviction while walking through the text: walks through more text than the cache holds read
// the same bytes as the file in any order and under any cache size, repeated walks read only
// what does not fit, and a walk leaves the blocks used before it alone.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/testing/block_cache_testing.h"
#include "storage_fixture.h"

namespace engine {

namespace {

// Lines of 1 to 120 letters, LF-ended; about `size` bytes.
std::string RandomLines(std::mt19937& rng, size_t size) {
    std::string text;
    while (text.size() < size) {
        size_t length = 1 + rng() % 120;
        for (size_t i = 0; i < length; ++i) text.push_back(char('a' + rng() % 26));
        text.push_back('\n');
    }
    return text;
}

class WalkEvictionTest : public ::testing::Test {
  protected:
    void TearDown() override { FreeBufferText(cache_, store_); }

    // Loads `text` (read whole when `read_all`, so that evicted blocks are spilled) into a
    // cache of `nodes` nodes.
    void Load(const std::string& text, int nodes, bool read_all) {
        InitSmallCache(cache_, nodes);
        cache_.spill().SetDirectory(dir_.path());
        WriteFile(dir_.File("source"), text);
        store_.source_handle = OpenForReading(dir_.File("source"));
        LinePosition position;
        LoadOptions options;
        options.read_all = read_all;
        options.split_at_once = read_all ? 1 : 0;
        ASSERT_EQ(LoadBufferFile(cache_, &position, store_, options), 0);
        buffer_ = "\n" + text;  // line 0's byte, then the file
    }

    // The chain's blocks, first to last.
    std::vector<int32_t> Blocks() {
        std::vector<int32_t> blocks;
        for (int32_t b = store_.first_block; b >= 0; b = cache_.Entry(b).next) {
            blocks.push_back(b);
        }
        return blocks;
    }

    std::string BlockText(int32_t block) {
        BlockNode* node;
        if (GetBlock(cache_, block, store_, &node) != 0) return "<unreadable>";
        return std::string(reinterpret_cast<const char*>(cache_.View(node).text()),
                           cache_.Entry(block).byte_count);
    }

    // Every block's text, read first to last.
    std::string ReadForward() {
        std::string text;
        for (int32_t b = store_.first_block; b >= 0; b = cache_.Entry(b).next) {
            text += BlockText(b);
        }
        return text;
    }

    // Every block's text, read last to first.
    std::string ReadBackward() {
        std::vector<int32_t> blocks = Blocks();
        std::string text;
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) text.insert(0, BlockText(*it));
        return text;
    }

    TempDir dir_;
    BlockCache cache_;
    TextStore store_;
    std::string buffer_;  // what the blocks must hold, in chain order
};

// Walks forward and back, reads at random and changes bytes of random blocks, under caches of
// 3 to 10 nodes over 5 to 24 blocks of text, loaded lazily or read whole: every read gives the
// model's bytes, and the cache stays consistent.
TEST_F(WalkEvictionTest, RandomWalksReadWhatTheModelHolds) {
    std::mt19937 rng(11);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        TearDown();
        cache_.Shutdown();
        store_ = TextStore{};
        Load(RandomLines(rng, 8192 * (5 + rng() % 20)), 3 + int(rng() % 8), rng() % 2 == 0);
        ASSERT_EQ(ReadForward(), buffer_);  // splits every chunk: the chain is final
        for (int step = 0; step < 40; ++step) {
            const int op = int(rng() % 6);
            if (op == 0) {
                ASSERT_EQ(ReadForward(), buffer_);
            } else if (op == 1) {
                ASSERT_EQ(ReadBackward(), buffer_);
            } else {
                // A random block read or changed in a byte that is no line end.
                std::vector<int32_t> blocks = Blocks();
                size_t pick = rng() % blocks.size();
                size_t offset = 0;
                for (size_t i = 0; i < pick; ++i) offset += cache_.Entry(blocks[i]).byte_count;
                std::string text = BlockText(blocks[pick]);
                ASSERT_EQ(text, buffer_.substr(offset, text.size()));
                if (op >= 4 && !text.empty()) {
                    size_t at = rng() % text.size();
                    if (text[at] == '\n') continue;
                    const char c = char('A' + rng() % 26);
                    BlockNode* node = cache_.Entry(blocks[pick]).node;
                    cache_.View(node).text()[at] = uint8_t(c);
                    node->dirty = 1;
                    buffer_[offset + at] = c;
                }
            }
            ExpectConsistent(cache_);
            ASSERT_LE(NodeCount(cache_), cache_.max_nodes());
        }
        EXPECT_EQ(AllLines(cache_, store_).size(), ExpectedLines(buffer_, '\n').size());
        ASSERT_EQ(ReadBackward(), buffer_);
    }
}

// A buffer of twice the cache, read whole (so half of it is spilled), scanned again and again:
// after the first scan each one reads back about what does not fit the cache, not every block.
TEST_F(WalkEvictionTest, RepeatedScansReadOnlyWhatDoesNotFit) {
    std::mt19937 rng(5);
    constexpr int kNodes = 12;
    Load(RandomLines(rng, 8192 * 2 * kNodes), kNodes, true);
    const int64_t blocks = int64_t(Blocks().size());
    ASSERT_EQ(ReadForward(), buffer_);
    for (int scan = 0; scan < 3; ++scan) {
        const int64_t before = cache_.stats().spill_reads;
        ASSERT_EQ(ReadForward(), buffer_);
        const int64_t reads = cache_.stats().spill_reads - before;
        EXPECT_LE(reads, blocks - kNodes + kWalkKeep + 2) << "scan " << scan;
    }
    ExpectConsistent(cache_);
}

// A block used before a scan through more text than the cache holds is still resident after
// it, and so is the block the scan started from.
TEST_F(WalkEvictionTest, AScanLeavesTheBlocksUsedBeforeIt) {
    std::mt19937 rng(9);
    Load(RandomLines(rng, 8192 * 30), 6, false);
    ASSERT_EQ(ReadForward(), buffer_);  // every chunk split, the chain final
    const std::vector<int32_t> blocks = Blocks();
    const int32_t hot = blocks[blocks.size() / 2];
    BlockText(hot);
    ASSERT_EQ(ReadForward(), buffer_);
    EXPECT_TRUE(cache_.Entry(hot).resident());
    EXPECT_TRUE(cache_.Entry(blocks.front()).resident());
    ExpectConsistent(cache_);
}

}  // namespace

}  // namespace engine
