#include "engine/storage/node_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "gtest/gtest.h"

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
        EXPECT_LE(memory.chunk_count(), 1);
        memory.ReleaseSpare();
        EXPECT_EQ(memory.chunk_count(), 0);
    }
}

TEST(NodeMemory, RefusesNodesLargerThanAChunk) {
    NodeMemory memory;
    EXPECT_FALSE(memory.SetNodeBytes(size_t(4) << 20));
    EXPECT_FALSE(memory.SetNodeBytes(0));
}

}  // namespace
