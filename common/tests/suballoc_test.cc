#include "common/suballoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "common/size_class_pool.h"
#include "common/testing/size_class_pool_testing.h"
#include "common/testing/suballoc_testing.h"

namespace common {

namespace {

// An allocator instance whose chunks are given back when the test ends.
struct ScopedAllocator {
    SubAllocator alloc;
    ScopedAllocator() = default;
    ScopedAllocator(int32_t small_quick, int32_t large_quick) : alloc(small_quick, large_quick) {}
    ~ScopedAllocator() { ReleaseChunks(alloc); }
};

struct ScopedPool {
    SizeClassPool pool;
    explicit ScopedPool(int32_t chunk, int32_t gran, int32_t min, int32_t max)
        : pool(chunk, gran, min, max) {}
    ~ScopedPool() { ReleaseChunks(pool); }
};

bool Aligned16(const void* p) {
    return reinterpret_cast<uintptr_t>(p) % 16 == 0;
}

TEST(SubAllocator, RequestsGoToTheirSizeClass) {
    struct Case {
        int64_t request;
        uint32_t block_size;
        enum { kSmall, kLarge, kHeap } owner;
    };
    const Case cases[] = {
        {0, 32, Case::kSmall},       {1, 32, Case::kSmall},         {24, 32, Case::kSmall},
        {25, 48, Case::kSmall},      {504, 512, Case::kSmall},      {505, 768, Case::kLarge},
        {760, 768, Case::kLarge},    {761, 1024, Case::kLarge},     {32760, 32768, Case::kLarge},
        {32761, 33792, Case::kHeap}, {100000, 100352, Case::kHeap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ScopedAllocator s;
        void* p = s.alloc.Alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned16(p));
        EXPECT_EQ(SubAllocator::BlockSize(p), c.block_size);
        EXPECT_GE(SubAllocator::UsableSize(p), size_t(c.request));
        const size_t overhead = c.owner == Case::kHeap ? 16 : 8;
        EXPECT_EQ(SubAllocator::UsableSize(p), c.block_size - overhead);
        std::memset(p, 0xAB, size_t(c.request));
        if (c.owner != Case::kHeap) {
            SizeClassPool& pool = c.owner == Case::kSmall ? SmallPool(s.alloc) : LargePool(s.alloc);
            void* guard = s.alloc.Alloc(c.owner == Case::kSmall ? 0 : 505);
            const int before = CountFree(pool, int32_t(c.block_size));
            s.alloc.Free(p);
            pool.FlushQuickLists();
            EXPECT_EQ(CountFree(pool, int32_t(c.block_size)), before + 1);
            s.alloc.Free(guard);
        } else {
            s.alloc.Free(p);
        }
        EXPECT_TRUE(CheckInvariants(SmallPool(s.alloc)));
        EXPECT_TRUE(CheckInvariants(LargePool(s.alloc)));
    }
}

// Every small request size: its block size, and a freed block comes back to the next request
// of its own class only.
TEST(SubAllocator, HeldSmallBlocksServeExactlyTheirClass) {
    ScopedAllocator s;
    for (int64_t n = 0; n <= 504; ++n) {
        SCOPED_TRACE(n);
        const uint32_t block_size = (uint32_t(std::max<int64_t>(n + 8, 32)) + 15) & ~15u;
        void* p = s.alloc.Alloc(n);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(SubAllocator::BlockSize(p), block_size);
        s.alloc.Free(p);
        if (block_size < 512) {
            // The next class up must not take the held block.
            void* bigger = s.alloc.Alloc(int64_t(block_size) + 16 - 8);
            ASSERT_NE(bigger, p);
            ASSERT_EQ(SubAllocator::BlockSize(bigger), block_size + 16);
            s.alloc.Free(bigger);
        }
        if (block_size > 32) {
            // Nor the class below.
            void* smaller = s.alloc.Alloc(int64_t(block_size) - 16 - 8);
            ASSERT_NE(smaller, p);
            ASSERT_EQ(SubAllocator::BlockSize(smaller), block_size - 16);
            s.alloc.Free(smaller);
        }
        ASSERT_EQ(s.alloc.Alloc(n), p);
        s.alloc.Free(p);
    }
    EXPECT_TRUE(CheckInvariants(SmallPool(s.alloc)));
}

TEST(SubAllocator, NegativeSizesAndNullBlocks) {
    ScopedAllocator s;
    EXPECT_EQ(s.alloc.Alloc(-1), nullptr);
    s.alloc.Free(nullptr);
    void* p = Realloc(s.alloc, nullptr, 10);
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "0123456789", 10);
    EXPECT_EQ(Realloc(s.alloc, p, -5), nullptr);
    EXPECT_EQ(std::memcmp(p, "0123456789", 10), 0);  // the old block is untouched
    s.alloc.Free(p);
}

TEST(SubAllocator, ReallocKeepsTheBytesWithinAndAcrossPools) {
    // Each step moves the block to the next size, crossing small, large and C heap both ways.
    const int64_t sizes[] = {10, 300, 504, 505, 2000, 32760, 32761, 70000, 40, 40000, 600, 0, 16};
    ScopedAllocator s;
    std::vector<unsigned char> model;
    void* p = nullptr;
    unsigned char next = 1;
    for (int64_t size : sizes) {
        SCOPED_TRACE(size);
        void* moved = Realloc(s.alloc, p, size);
        ASSERT_NE(moved, nullptr);
        const size_t kept = std::min(model.size(), size_t(size));
        if (kept) {
            ASSERT_EQ(std::memcmp(moved, model.data(), kept), 0);
        }
        model.resize(size_t(size));
        for (auto& b : model) b = next++;
        std::memcpy(moved, model.data(), model.size());
        p = moved;
    }
    s.alloc.Free(p);
    EXPECT_TRUE(CheckInvariants(SmallPool(s.alloc)));
    EXPECT_TRUE(CheckInvariants(LargePool(s.alloc)));
}

TEST(SizeClassPool, FreedNeighboursMergeUpToTheMaximum) {
    ScopedPool s(10240, 16, 32, 512);
    SizeClassPool& pool = s.pool;
    // Four 32-byte blocks in a row, then a guard.
    void* a = pool.Alloc(24);
    void* b = pool.Alloc(24);
    void* c = pool.Alloc(24);
    void* guard = pool.Alloc(24);
    pool.Free(a);
    pool.Free(b);  // merges with a in front
    EXPECT_EQ(CountFree(pool, 32), 0);
    EXPECT_EQ(CountFree(pool, 64), 1);
    pool.Free(c);  // merges with a+b
    EXPECT_EQ(CountFree(pool, 96), 1);
    EXPECT_TRUE(CheckInvariants(pool));
    // A block between two free ones merges with both.
    void* x = pool.Alloc(24);  // best fit: split from the 96-byte block
    EXPECT_EQ(x, a);
    void* y = pool.Alloc(24);
    void* z = pool.Alloc(24);
    EXPECT_EQ(CountFree(pool, 32) + CountFree(pool, 64) + CountFree(pool, 96), 0);
    pool.Free(x);
    pool.Free(z);
    pool.Free(y);
    EXPECT_EQ(CountFree(pool, 96), 1);
    EXPECT_TRUE(CheckInvariants(pool));
    pool.Free(guard);
}

TEST(SizeClassPool, MergingStopsAtTheMaximumBlock) {
    ScopedPool s(10240, 16, 32, 512);
    SizeClassPool& pool = s.pool;
    // Three 256-byte blocks: merging all three would pass 512, so the middle one merges with
    // its follower only.
    void* p = pool.Alloc(248);
    void* q = pool.Alloc(248);
    void* r = pool.Alloc(248);
    void* guard2 = pool.Alloc(0);
    pool.Free(p);
    pool.Free(r);
    pool.Free(q);
    EXPECT_EQ(CountFree(pool, 256), 1);
    EXPECT_EQ(CountFree(pool, 512), 1);
    EXPECT_TRUE(CheckInvariants(pool));
    pool.Free(guard2);
    EXPECT_TRUE(CheckInvariants(pool));
}

TEST(SizeClassPool, ChunkRestBecomesAFreeBlockOfItsClass) {
    ScopedPool s(10240, 16, 32, 512);
    SizeClassPool& pool = s.pool;
    for (int i = 0; i < 19; ++i) ASSERT_NE(pool.Alloc(504), nullptr);  // 9728 bytes
    void* small = pool.Alloc(104);                                     // 112; 400 left
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(ChunkCount(pool), 1);
    void* big = pool.Alloc(504);  // does not fit: the 400 left become a free block
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(ChunkCount(pool), 2);
    EXPECT_EQ(CountFree(pool, 400), 1);
    EXPECT_TRUE(CheckInvariants(pool));
    void* rest = pool.Alloc(392);  // exactly 400: served from the rest
    EXPECT_EQ(static_cast<char*>(rest), static_cast<char*>(small) + 112);
    EXPECT_EQ(CountFree(pool, 400), 0);
    EXPECT_EQ(ChunkCount(pool), 2);
    EXPECT_TRUE(CheckInvariants(pool));
}

TEST(SizeClassPool, BestFitTakesTheSmallestLargeEnoughBlock) {
    ScopedPool s(10240, 16, 32, 512);
    SizeClassPool& pool = s.pool;
    std::vector<void*> blocks;
    const int32_t sizes[] = {200, 0, 100, 0, 300, 0};  // free blocks of 208, 112, 304
    for (int32_t n : sizes) blocks.push_back(pool.Alloc(size_t(n)));
    pool.Free(blocks[0]);
    pool.Free(blocks[2]);
    pool.Free(blocks[4]);
    EXPECT_EQ(pool.Alloc(90), blocks[2]);   // 98 rounds to 112: an exact fit
    EXPECT_EQ(pool.Alloc(150), blocks[0]);  // 208 is the smallest that fits 158
    EXPECT_TRUE(CheckInvariants(pool));
}

TEST(SizeClassPool, QuickListsHoldFreedBlocksBackUpToTheLimit) {
    SizeClassPool held(10240, 16, 32, 512, 2);
    void* a = held.Alloc(24);
    void* b = held.Alloc(24);
    void* c = held.Alloc(24);
    void* guard = held.Alloc(24);
    held.Free(a);
    held.Free(b);  // both held back, unmerged
    EXPECT_EQ(CountFree(held, 32) + CountFree(held, 64), 0);
    EXPECT_TRUE(CheckInvariants(held));
    held.Free(c);  // the quick list is full: c merges, but not with the held blocks
    EXPECT_EQ(CountFree(held, 32), 1);
    EXPECT_TRUE(CheckInvariants(held));
    EXPECT_EQ(held.Alloc(20), b);  // exact size, most recently held first
    EXPECT_EQ(held.Alloc(20), a);
    EXPECT_EQ(held.Alloc(20), c);  // then the lists
    held.Free(a);
    held.Free(b);
    held.Free(c);
    held.FlushQuickLists();
    EXPECT_EQ(CountFree(held, 96), 1);
    EXPECT_TRUE(CheckInvariants(held));
    held.Free(guard);
    ReleaseChunks(held);
}

TEST(SizeClassPool, HeldBlocksMergeBeforeTheNextChunk) {
    SizeClassPool held(10240, 16, 32, 512, 1000);
    // Twenty 512-byte blocks fill the first chunk; all of them are held back when freed.
    std::vector<void*> blocks;
    for (int i = 0; i < 20; ++i) blocks.push_back(held.Alloc(504));
    for (void* b : blocks) held.Free(b);
    EXPECT_EQ(CountFree(held, 512), 0);
    // No list holds a 32-byte block and the chunk is full: the held blocks merge (each stays
    // a 512-byte block, the maximum) and one of them is split instead of taking a chunk.
    void* small = held.Alloc(24);
    EXPECT_EQ(ChunkCount(held), 1);
    EXPECT_EQ(CountFree(held, 512), 19);
    EXPECT_EQ(CountFree(held, 480), 1);
    EXPECT_TRUE(CheckInvariants(held));
    held.Free(small);
    // With nothing held and nothing free that fits, the pool grows.
    held.FlushQuickLists();
    std::vector<void*> again;
    for (int i = 0; i < 21; ++i) again.push_back(held.Alloc(504));
    EXPECT_EQ(ChunkCount(held), 2);
    EXPECT_TRUE(CheckInvariants(held));
    ReleaseChunks(held);
}

// Random allocations, frees and reallocations of the pools and the C heap, each block filled
// with its own byte pattern; the patterns of every live block are checked against the model,
// and the pools' tags, rings and bitmaps are checked as they go.
TEST(SubAllocator, RandomizedAgainstAModelOfLiveBlocks) {
    struct Live {
        size_t size;
        unsigned char seed;
    };
    auto fill = [](void* p, size_t n, unsigned char seed) {
        auto* b = static_cast<unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(seed + i * 7);
    };
    auto check = [](const void* p, size_t n, unsigned char seed) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            if (b[i] != static_cast<unsigned char>(seed + i * 7)) return false;
        }
        return true;
    };
    for (uint32_t run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        // Runs 0-1 merge at once, 2-3 hold a few freed blocks back, 4-5 as the engine does.
        const int32_t quick = run < 2 ? 0 : run < 4 ? 2 : SubAllocator::kSmallQuickLimit;
        ScopedAllocator s(quick, run < 4 ? quick : SubAllocator::kLargeQuickLimit);
        std::mt19937 rng(run * 7919u + 1u);
        std::map<void*, Live> live;
        auto random_size = [&]() -> int64_t {
            const uint32_t kind = rng() % 100;
            if (kind < 70) return rng() % 505;
            if (kind < 97) return 505 + rng() % (32760 - 505 + 1);
            return 32761 + rng() % 40000;
        };
        auto pick = [&]() {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            return it;
        };
        for (int step = 0; step < 20000; ++step) {
            const uint32_t op = rng() % 10;
            const size_t target = run % 2 ? 300 : 2000;  // steady live counts of two sizes
            if (live.empty() || (op < 5 && live.size() < target * 2)) {
                const int64_t n = random_size();
                void* p = s.alloc.Alloc(n);
                ASSERT_NE(p, nullptr);
                ASSERT_TRUE(Aligned16(p));
                ASSERT_GE(SubAllocator::UsableSize(p), size_t(n));
                ASSERT_EQ(live.count(p), 0u);
                const auto seed = static_cast<unsigned char>(rng());
                fill(p, size_t(n), seed);
                live[p] = {size_t(n), seed};
            } else if (op < 8) {
                auto it = pick();
                ASSERT_TRUE(check(it->first, it->second.size, it->second.seed));
                s.alloc.Free(it->first);
                live.erase(it);
            } else {
                auto it = pick();
                const Live old = it->second;
                const int64_t n = random_size();
                void* p = Realloc(s.alloc, it->first, n);
                ASSERT_NE(p, nullptr);
                live.erase(it);
                ASSERT_TRUE(check(p, std::min(old.size, size_t(n)), old.seed));
                const auto seed = static_cast<unsigned char>(rng());
                fill(p, size_t(n), seed);
                live[p] = {size_t(n), seed};
            }
            if (step % 3001 == 0) {
                SmallPool(s.alloc).FlushQuickLists();
                LargePool(s.alloc).FlushQuickLists();
            }
            if (step % 997 == 0) {
                ASSERT_TRUE(CheckInvariants(SmallPool(s.alloc)));
                ASSERT_TRUE(CheckInvariants(LargePool(s.alloc)));
                for (auto& [p, l] : live) ASSERT_TRUE(check(p, l.size, l.seed));
            }
        }
        for (auto& [p, l] : live) {
            ASSERT_TRUE(check(p, l.size, l.seed));
            s.alloc.Free(p);
        }
        ASSERT_TRUE(CheckInvariants(SmallPool(s.alloc)));
        ASSERT_TRUE(CheckInvariants(LargePool(s.alloc)));
    }
}

TEST(PoolAlloc, GlobalFunctionsKeepTheContract) {
    EXPECT_EQ(PoolAlloc(-1), nullptr);
    PoolFree(nullptr);
    for (int64_t n : {0, 1, 504, 505, 32760, 32761, 100000}) {
        SCOPED_TRACE(n);
        auto* p = static_cast<char*>(NXALLOC(n));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned16(p));
        EXPECT_GE(PoolUsableSize(p), size_t(n));
        std::memset(p, 'x', size_t(n));
        auto* q = static_cast<char*>(NXREALLOC(p, n + 10));
        ASSERT_NE(q, nullptr);
        for (int64_t i = 0; i < n; ++i) ASSERT_EQ(q[i], 'x');
        EXPECT_EQ(NXREALLOC(q, -1), nullptr);
        NXFREE(q);
    }
}

}  // namespace

}  // namespace common
