#include "engine/storage/node_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "engine/storage/testing/node_memory_testing.h"
#include "gtest/gtest.h"

namespace engine {

namespace {

// Nodes of the sizes the cache uses (and a tiny one) are aligned, never overlap, keep what is
// written into them while others come and go, are used again once given back, and every chunk
// goes back to the system once all its nodes are given back.
TEST(NodeMemory, NodesAreDisjointReusedAndTheirChunksGiveBack) {
    std::mt19937 rng(11);
    for (size_t bytes : {size_t(100), size_t(11800), size_t(76000)}) {
        NodeMemory memory;
        ASSERT_TRUE(memory.SetNodeBytes(bytes));
        std::vector<uint8_t*> taken;
        std::vector<uint8_t> marks;
        auto take = [&] {
            auto* node = static_cast<uint8_t*>(memory.Take());
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % 64, 0u);
            const uint8_t mark = uint8_t(rng());
            std::memset(node, mark, bytes);
            taken.push_back(node);
            marks.push_back(mark);
        };
        auto give = [&](size_t i) {
            const uint8_t* node = taken[i];
            EXPECT_TRUE(std::all_of(node, node + bytes, [&](uint8_t b) { return b == marks[i]; }))
                << "node " << i << " of " << bytes << " bytes was overwritten";
            memory.Give(taken[i]);
            taken.erase(taken.begin() + ptrdiff_t(i));
            marks.erase(marks.begin() + ptrdiff_t(i));
        };
        for (int i = 0; i < 600; ++i) take();
        std::set<uint8_t*> given;
        for (int i = 0; i < 300; ++i) {
            const size_t at = rng() % taken.size();
            given.insert(taken[at]);
            give(at);
        }
        // Given-back slots come first.
        for (int i = 0; i < 50; ++i) {
            take();
            EXPECT_EQ(given.count(taken.back()), 1u);
        }
        while (!taken.empty()) give(rng() % taken.size());
        EXPECT_LE(ChunkCount(memory), 1);
        memory.ReleaseSpare();
        EXPECT_EQ(ChunkCount(memory), 0);
    }
}

// With a keep limit, chunks emptied are kept mapped (given back lazily) while the chunks
// mapped would hold at most the limit's nodes, and the next nodes taken come from them before
// any new chunk is mapped; the spare and the kept chunks go back on ReleaseSpare, and the kept
// ones beyond a lowered limit at once.
TEST(NodeMemory, EmptiedChunksAreKeptUpToTheLimitAndUsedFirst) {
    constexpr size_t kBytes = 11800;
    NodeMemory memory;
    ASSERT_TRUE(memory.SetNodeBytes(kBytes));
    std::vector<void*> nodes;
    auto take = [&](size_t n) {
        for (size_t i = 0; i < n; ++i) {
            nodes.push_back(memory.Take());
            ASSERT_NE(nodes.back(), nullptr);
            std::memset(nodes.back(), 0x5a, kBytes);
        }
    };
    auto give_all = [&] {
        for (void* node : nodes) memory.Give(node);
        nodes.clear();
    };
    auto chunks_of = [](const std::vector<void*>& list) {
        std::set<uintptr_t> chunks;
        for (void* node : list) chunks.insert(reinterpret_cast<uintptr_t>(node) >> 21);
        return chunks;
    };
    take(1000);  // about 6 chunks
    const int32_t mapped = ChunkCount(memory);
    give_all();
    EXPECT_LE(ChunkCount(memory), 1);  // no limit: all but the spare went back

    memory.SetKeepLimit(1000);
    take(1000);
    const std::set<uintptr_t> second = chunks_of(nodes);
    give_all();
    EXPECT_EQ(ChunkCount(memory), mapped);  // every emptied chunk kept
    take(1000);
    EXPECT_EQ(chunks_of(nodes), second);  // and used again, nothing new mapped
    EXPECT_EQ(ChunkCount(memory), mapped);
    give_all();

    memory.SetKeepLimit(400);  // about 3 chunks
    EXPECT_LE(ChunkCount(memory), 3);
    memory.ReleaseSpare();
    EXPECT_EQ(ChunkCount(memory), 0);
    take(10);
    give_all();
    memory.ReleaseAll();
    EXPECT_EQ(ChunkCount(memory), 0);
}

TEST(NodeMemory, RefusesNodesLargerThanAChunk) {
    NodeMemory memory;
    EXPECT_FALSE(memory.SetNodeBytes(size_t(4) << 20));
    EXPECT_FALSE(memory.SetNodeBytes(0));
}

}  // namespace

}  // namespace engine
