/*
 * Exercises a heap that hands out integer handles for variable-length byte blocks kept in one
 * arena. Blocks move when the arena is compacted or a store needs more room, so the tests keep
 * handles and fetch the data pointer afresh; an old pointer is only compared. Text and
 * ExpectCompact check contents and sizes, the latter against a map from handle to expected text.
 * Most cases build their own BlockHeap, while the last goes through the free functions, which name
 * no heap.
 */
#include "common/block_heap.h"
#include "common/testing/block_heap_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/lstr.h"

namespace common {

namespace {

std::string Text(const BlockHeap& heap, int32_t h) {
    // A null pointer, as for a handle without a block, reads as the empty string, so this helper
    // cannot tell it from a block of length zero. The result is a copy and stays valid when the
    // block moves.
    const char* data = heap.Data(h);
    return data ? std::string(data, size_t(BlockLength(heap, h))) : std::string();
}

// Every live block is compact after compaction: capacity equals length and nothing is between.
void ExpectCompact(const BlockHeap& heap, const std::map<int32_t, std::string>& model) {
    int64_t used = 0;
    for (const auto& [h, text] : model) {
        EXPECT_EQ(BlockCapacity(heap, h), BlockLength(heap, h));
        used += BlockHeap::kHeader + BlockLength(heap, h);
    }
    // The sum is exact only if the model holds every live block: a freed block still in the arena,
    // or slack behind a shortened one, makes ArenaUsed larger.
    EXPECT_EQ(ArenaUsed(heap), used);
}

TEST(BlockHeap, HandleZeroMeansNoHandle) {
    BlockHeap heap;
    ASSERT_EQ(heap.Init(20, 2), 0);
    EXPECT_EQ(heap.Data(0), nullptr);
    heap.FreeHandle(0);
    const int32_t h = heap.AllocHandle();
    EXPECT_EQ(h, 1);
    EXPECT_EQ(heap.Data(h), nullptr);  // no block yet
    heap.FreeHandle(h);
    heap.FreeHandle(h);  // freed already: ignored, so the handle comes back once
    EXPECT_EQ(heap.AllocHandle(), 1);
    EXPECT_EQ(heap.AllocHandle(), 2);
}

TEST(BlockHeap, StoresReuseALargeEnoughBlockAndPlacePrefixAndSuffixRoom) {
    BlockHeap heap;
    ASSERT_EQ(heap.Init(200, 2), 0);
    const int32_t h = heap.Alloc("abcdefgh", 8, 0, 0);
    ASSERT_NE(h, 0);
    char* first = heap.Data(h);
    ASSERT_EQ(heap.Store(h, "xyz", 3, 2, 1), 0);  // 6 bytes fit the 8-byte block
    EXPECT_EQ(heap.Data(h), first);
    EXPECT_EQ(BlockLength(heap, h), 6);
    EXPECT_EQ(std::string(first, 6), "abxyzf");      // prefix and suffix room left as found
    ASSERT_EQ(heap.Store(h, nullptr, 10, 0, 0), 0);  // larger: a new block, nothing copied
    EXPECT_NE(heap.Data(h), first);
    EXPECT_EQ(BlockLength(heap, h), 10);
    // A store from the handle's own data into a new block of itself.
    std::memcpy(heap.Data(h), "0123456789", 10);
    // The 4 prefix bytes and 8 data bytes need 12, more than the 10 stored before, and the source
    // lies inside the block being replaced. The old bytes must therefore stay readable until they
    // are copied. Only the text from offset 4 is checked, as the store does not fill the prefix.
    ASSERT_EQ(heap.Store(h, heap.Data(h) + 2, 8, 4, 0), 0);
    EXPECT_EQ(Text(heap, h).substr(4), "23456789");
}

TEST(BlockHeap, ASubstringOfAnotherBlockSurvivesTheCompactionItCauses) {
    BlockHeap heap;
    ASSERT_EQ(heap.Init(60, 2), 0);
    const int32_t garbage = heap.Alloc("garbage!", 8, 0, 0);
    const int32_t source = heap.Alloc("the quick brown fox", 19, 0, 0);
    ASSERT_NE(source, 0);
    // Freed before the store, so that compaction has a 20-byte gap (8 bytes of data and a 12-byte
    // header) to close, which forces the source to move while it is being copied from.
    heap.FreeHandle(garbage);  // its block lies in front of the source
    const char* before = heap.Data(source);
    const int32_t third = heap.AllocHandle();
    // 60 - 20 - 31 = 9 bytes left at the top: the store compacts and grows the arena.
    ASSERT_EQ(heap.Store(third, heap.Data(source) + 4, 11, 0, 0), 0);
    EXPECT_NE(heap.Data(source), before);  // the source moved down
    EXPECT_EQ(Text(heap, third), "quick brown");
    EXPECT_EQ(Text(heap, source), "the quick brown fox");
    int32_t offset = -1;
    EXPECT_EQ(heap.FindBlockOfPointer(heap.Data(source) + 10, &offset), source);
    EXPECT_EQ(offset, 10);
    EXPECT_EQ(heap.FindBlockOfPointer(heap.Data(third) + 11, &offset), 0);  // past the length
}

TEST(BlockHeap, CompactionDropsGarbageAndShrinksBlocksToTheirLength) {
    BlockHeap heap;
    ASSERT_EQ(heap.Init(1000, 2), 0);
    std::map<int32_t, std::string> model;
    for (int i = 0; i < 10; ++i) {
        const std::string text(size_t(5 + i), char('a' + i));
        const int32_t h = heap.Alloc(text.data(), int32_t(text.size()), 0, 0);
        model[h] = text;
    }
    // These numbers rely on a fresh heap giving out handles 1, 2, 3 and so on, so handle h holds 4
    // + h letters.
    for (int32_t h : {2, 5, 7}) {
        heap.FreeHandle(h);
        model.erase(h);
    }
    // Handle 3 held 7 bytes and now holds 2, so compaction has to cut the block's capacity as well
    // as drop the freed ones.
    ASSERT_EQ(heap.Store(3, "ab", 2, 0, 0), 0);  // fits in place: capacity stays above length
    model[3] = "ab";
    heap.Compact();
    ExpectCompact(heap, model);
    for (const auto& [h, text] : model) EXPECT_EQ(Text(heap, h), text);
}

TEST(BlockHeap, CellArrayTriplesWhileSmallThenGrowsByOneAndAQuarter) {
    BlockHeap heap;
    ASSERT_EQ(heap.Init(20, 2), 0);
    std::vector<int32_t> capacities{CellCapacity(heap)};
    for (int i = 0; i < 130; ++i) {
        ASSERT_EQ(heap.AllocHandle(), i + 1);
        if (CellCapacity(heap) != capacities.back()) capacities.push_back(CellCapacity(heap));
    }
    // Growth by one and a quarter adds that much to the old capacity: 54 + 67 = 121, then 121 +
    // 151 = 272. The 130 handles are enough to pass 121.
    EXPECT_EQ(capacities, (std::vector<int32_t>{2, 6, 18, 54, 121, 272}));
}

// Random allocations, stores (many of them copying part of another live block), frees and
// compactions against a map of the expected texts.
TEST(BlockHeap, RandomizedAgainstAModel) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        BlockHeap heap;
        ASSERT_EQ(heap.Init(20, 2), 0);
        std::mt19937 rng(seed);
        std::map<int32_t, std::string> model;
        auto random_text = [&]() {
            // Lengths run from 0 to 39, so empty texts are stored too and must still get a nonzero
            // handle.
            std::string s(rng() % 40, ' ');
            for (char& c : s) c = char('a' + rng() % 26);
            return s;
        };
        for (int step = 0; step < 4000; ++step) {
            // Of ten values, 0 to 2 allocate, 3 and 4 free, 5 to 8 store and 9 compacts, so the
            // number of live blocks tends to grow.
            const uint32_t op = rng() % 10;
            if (model.empty() || op < 3) {
                const std::string text = random_text();
                const int32_t h = heap.Alloc(text.data(), int32_t(text.size()), 0, 0);
                ASSERT_NE(h, 0);
                ASSERT_EQ(model.count(h), 0u);
                model[h] = text;
                continue;
            }
            auto it = model.begin();
            std::advance(it, rng() % model.size());
            const int32_t h = it->first;
            if (op < 5) {
                heap.FreeHandle(h);
                model.erase(it);
            } else if (op < 9) {
                // Copy a piece of another live block (or of itself), with prefix room.
                auto src = model.begin();
                std::advance(src, rng() % model.size());
                const std::string& from = src->second;
                const size_t start = from.empty() ? 0 : rng() % from.size();
                const size_t n = from.empty() ? 0 : rng() % (from.size() - start + 1);
                const int32_t prefix = int32_t(rng() % 3);
                const std::string piece = from.substr(start, n);
                const std::string old = it->second;
                // The source pointer is taken before the call and may point into the very arena,
                // or block, that the store rearranges.
                ASSERT_EQ(heap.Store(h, heap.Data(src->first) + start, int32_t(n), prefix, 0), 0);
                const std::string now = Text(heap, h);
                ASSERT_EQ(now.size(), piece.size() + size_t(prefix));
                ASSERT_EQ(now.substr(size_t(prefix)), piece);
                // The prefix bytes are whatever the heap left there, so the model takes over the
                // text as read, once the copied part has been checked.
                model[h] = now;
            } else {
                heap.Compact();
                ExpectCompact(heap, model);
            }
            // Allocating steps leave through the continue above and skip this sweep; the one after
            // the loop covers what they miss.
            if (step % 200 == 0) {
                for (const auto& [k, text] : model) ASSERT_EQ(Text(heap, k), text);
            }
        }
        for (const auto& [k, text] : model) ASSERT_EQ(Text(heap, k), text);
    }
}

TEST(BlockHeap, TheEngineHeapStartsSmallAndGrows) {
    ASSERT_EQ(InitBlockHeap(20, 2), 0);
    EXPECT_EQ(GetBlockData(0), nullptr);
    FreeBlockHandle(0);
    LstrBuf<64> text;
    text.assign("a string property of a form control");
    const int32_t h = AllocBlockHandle();
    ASSERT_NE(h, 0);
    ASSERT_EQ(StoreBlockData(h, text.view().data(), int32_t(text.view().size()), 0, 0), 0);
    EXPECT_EQ(std::string(GetBlockData(h), text.view().size()), text.view());
    // Null data reserves 300 bytes without filling them. Both this block and the 35-byte text
    // exceed the starting arena of 20 bytes, so the heap has to grow.
    const int32_t other = AllocBlock(nullptr, 300, 0, 0);
    ASSERT_NE(other, 0);
    CompactBlockHeap();
    int32_t offset = 0;
    EXPECT_EQ(FindBlockOfPointer(GetBlockData(h) + 3, &offset), h);
    EXPECT_EQ(offset, 3);
    EXPECT_EQ(std::string(GetBlockData(h), text.view().size()), text.view());
    FreeBlockHandle(h);
    FreeBlockHandle(other);
}

}  // namespace

}  // namespace common
