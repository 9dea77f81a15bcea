// The block cache: pool sizing fixed by the first database, LRU order and eviction, pinned and
// kept nodes, write-back on eviction and flush (failing writes included), table growth, blocks
// read through the file's view.
#include "ext/symstore/blocks/block_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <set>
#include <vector>

#include "common/error_codes.h"
#include "common/file_io.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/blocks/database_handle.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/testing/block_cache_testing.h"
#include "ext/symstore/testing/block_copies_testing.h"
#include "test_database.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// Fetches block k (position k*B) with load; blocks past the file end are made without reading.
uint8_t* Fetch(TestDatabase& db, int32_t k, bool load = false, int* error = nullptr) {
    return db.Cache().FetchCacheBlock(k * db.BlockSize(), load, error);
}

TEST(BlockCache, FirstDatabaseFixesNodeSizeAndCount) {
    TestDatabase db(8192, 4 << 20);
    ASSERT_EQ(db.InitResult(), 0);
    EXPECT_EQ(db.Pool().BlockSize(), 8192);
    EXPECT_EQ(db.Pool().MaxNodes(), 512);

    // A second database of the same block size with another cache size changes nothing.
    DatabaseCache second(db.Pool());
    EXPECT_EQ(second.InitCache(&db, db.Handle(), 8192, 2 << 20), 0);
    EXPECT_EQ(db.Pool().MaxNodes(), 512);
    second.CloseCache(false);

    // Another block size, larger or smaller, would be written back in nodes of the wrong size.
    for (int32_t other : {768, 16384}) {
        DatabaseCache refused(db.Pool());
        EXPECT_EQ(refused.InitCache(&db, db.Handle(), other, 4 << 20), kErrDbOpenBlockSize);
    }
}

TEST(BlockCache, EveryNodePinnedOrKeptFailsWithoutEvicting) {
    TestDatabase db(512, 4 * 512);  // N = 4, block 0 kept by the header
    ASSERT_EQ(db.InitResult(), 0);
    for (int32_t k = 1; k <= 3; ++k) PinBlock(Fetch(db, k));
    int error = 0;
    EXPECT_EQ(Fetch(db, 4, false, &error), nullptr);
    EXPECT_EQ(error, kErrInsufficientMemory);
    for (int32_t k = 0; k <= 3; ++k) EXPECT_NE(CachedNode(db.Cache(), k * 512), nullptr) << k;
    UnpinBlock(Fetch(db, 2));
    EXPECT_NE(Fetch(db, 4), nullptr);
    EXPECT_EQ(CachedNode(db.Cache(), 2 * 512), nullptr);  // the only unpinned one went
    for (int32_t k : {1, 3}) UnpinBlock(Fetch(db, k));
    std::string why;
    EXPECT_TRUE(CheckNodePoolInvariants(db.Pool(), &why)) << why;
}

TEST(BlockCache, LeastRecentlyUsedGoesFirstAndTouchingTheHeadRenewsIt) {
    TestDatabase db(512, 4 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    // Ring from oldest: 0 (kept), 1, 2, 3. Touch 1: it becomes the newest.
    for (int32_t k = 1; k <= 3; ++k) Fetch(db, k);
    Fetch(db, 1);
    Fetch(db, 4);  // evicts 2
    EXPECT_EQ(CachedNode(db.Cache(), 2 * 512), nullptr);
    EXPECT_NE(CachedNode(db.Cache(), 1 * 512), nullptr);
    // Now 3 is the head (0 is kept and skipped): touching it turns the ring by one.
    Fetch(db, 3);
    Fetch(db, 5);  // evicts 1, the oldest unkept after 3 moved
    EXPECT_EQ(CachedNode(db.Cache(), 1 * 512), nullptr);
    EXPECT_NE(CachedNode(db.Cache(), 3 * 512), nullptr);
    std::string why;
    EXPECT_TRUE(CheckNodePoolInvariants(db.Pool(), &why)) << why;
}

TEST(BlockCache, NodesOfAnOddBlockSizeKeepApart) {
    TestDatabase db(1001, 8 * 1001);
    ASSERT_EQ(db.InitResult(), 0);
    for (int32_t k = 1; k <= 5; ++k) {
        uint8_t* block = Fetch(db, k);
        ASSERT_NE(block, nullptr);
        std::memset(block, k, 1001);
    }
    for (int32_t k = 1; k <= 5; ++k) {
        const CacheNode* node = CachedNode(db.Cache(), k * 1001);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->dirty, 1);
        const uint8_t* bytes = const_cast<CacheNode*>(node)->Bytes();
        EXPECT_EQ(bytes[0], k);
        EXPECT_EQ(bytes[1000], k);
    }
    std::string why;
    EXPECT_TRUE(CheckNodePoolInvariants(db.Pool(), &why)) << why;
}

TEST(BlockCache, BlockMadeWithoutReadingIsZeroAndDirtyAndReachesTheFile) {
    TestDatabase db(512, 8 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    uint8_t* block = Fetch(db, 2);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(block[i], 0);
    EXPECT_EQ(CachedNode(db.Cache(), 1024)->dirty, 1);
    EXPECT_EQ(db.Cache().FlushCache(true, false), 0);
    EXPECT_EQ(db.FileBytes().size(), 3u * 512);  // written at its place, nobody wrote into it
}

// Without room for copies, an evicted dirty block is written back before its node is reused.
TEST(BlockCache, EvictionWritesBackAndAFailedWriteKeepsTheVictim) {
    TestDatabase db(512, 3 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    LimitBlockCopies(db.Cache(), 0);
    uint8_t* one = Fetch(db, 1);
    std::memset(one, 0xAB, 512);
    Fetch(db, 2);
    db.FailFromWrite(1);
    int error = 0;
    EXPECT_EQ(Fetch(db, 3, false, &error), nullptr);
    EXPECT_EQ(error, -34);
    ASSERT_NE(CachedNode(db.Cache(), 512), nullptr);
    EXPECT_EQ(CachedNode(db.Cache(), 512)->dirty, 1);
    db.FailFromWrite(1000);
    EXPECT_NE(Fetch(db, 3), nullptr);
    EXPECT_EQ(CachedNode(db.Cache(), 512), nullptr);
    std::vector<uint8_t> file = db.FileBytes();
    ASSERT_GE(file.size(), 1024u);
    EXPECT_EQ(file[512], 0xAB);
    EXPECT_EQ(file[1023], 0xAB);
}

// An evicted dirty block takes the dirty blocks beside it in the file along (written in the same
// run, left cached and clean) when they are unpinned and were not fetched within the last N / 2
// fetches; a pinned one ends the run, and younger ones wait for their own eviction. (Without
// room for copies: else the victim would stay in memory as a dirty copy.)
TEST(BlockCache, EvictionWritesOldDirtyNeighboursInOneRun) {
    TestDatabase db(512, 8 * 512);  // N = 8: blocks 0 (kept) to 7 fill the cache
    ASSERT_EQ(db.InitResult(), 0);
    LimitBlockCopies(db.Cache(), 0);
    for (int32_t k = 1; k <= 7; ++k) std::memset(Fetch(db, k), 0x10 + k, 512);
    PinBlock(Fetch(db, 4));  // fetched again: young now, and pinned
    db.FailFromWrite(2);     // the run's second block fails: nothing counts as written
    int error = 0;
    EXPECT_EQ(Fetch(db, 8, false, &error), nullptr);
    EXPECT_EQ(error, -34);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(CachedNode(db.Cache(), k * 512)->dirty, 1) << k;
    db.FailFromWrite(1000);
    ASSERT_NE(Fetch(db, 8), nullptr);
    EXPECT_EQ(CachedNode(db.Cache(), 512), nullptr);  // the victim
    for (int32_t k = 2; k <= 3; ++k) EXPECT_EQ(CachedNode(db.Cache(), k * 512)->dirty, 0) << k;
    for (int32_t k = 4; k <= 7; ++k) EXPECT_EQ(CachedNode(db.Cache(), k * 512)->dirty, 1) << k;
    std::vector<uint8_t> file = db.FileBytes();
    ASSERT_EQ(file.size(), 4u * 512);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(file[static_cast<size_t>(k * 512 + 511)], 0x10 + k);
    UnpinBlock(Fetch(db, 4));
    std::string why;
    EXPECT_TRUE(CheckNodePoolInvariants(db.Pool(), &why)) << why;
}

// Index nodes are passed over by eviction a few times before they go (their blocks are read
// again far more often than record blocks); a cache holding nothing else still evicts them.
TEST(BlockCache, IndexNodesAreSparedButNeverBlockEviction) {
    TestDatabase db(512, 4 * 512);  // N = 4, block 0 kept by the header
    ASSERT_EQ(db.InitResult(), 0);
    auto make_node = [&](int32_t k) {
        uint8_t* block = Fetch(db, k);
        ASSERT_NE(block, nullptr);
        PutU32(block, KindWord(BlockKind::kBTreeNode, k * 512));
    };
    make_node(1);
    Fetch(db, 2);
    Fetch(db, 3);
    Fetch(db, 4);  // the oldest is node 1: passed over, record-kind block 2 goes
    EXPECT_NE(CachedNode(db.Cache(), 512), nullptr);
    EXPECT_EQ(CachedNode(db.Cache(), 2 * 512), nullptr);
    // Only index nodes from here on: every fetch still finds a node, and the file keeps them.
    for (int32_t k = 5; k <= 40; ++k) {
        SCOPED_TRACE(k);
        make_node(k);
        std::string why;
        ASSERT_TRUE(CheckNodePoolInvariants(db.Pool(), &why)) << why;
    }
    EXPECT_EQ(db.Cache().FlushCache(true, false), 0);
    std::vector<uint8_t> file = db.FileBytes();
    ASSERT_EQ(file.size(), 41u * 512);
    for (int32_t k = 5; k <= 40; ++k)
        EXPECT_EQ(KindOfBlock(file.data() + k * 512), BlockKind::kBTreeNode) << k;
}

// Random fetches of index nodes, record blocks and free blocks, some pinned a while, against a
// model of the ring: after every fetch the cache holds the blocks the model does. The model
// evicts the oldest usable block, passing one over (to the new end) while it has spares left
// since it was last fetched: 8 for an index node, 2 for a record block fetched again since it
// was read or made, none otherwise; after a whole turn nothing is spared.
TEST(BlockCache, EvictionSparesAsAModelOfTheRingDoes) {
    constexpr int32_t kNodes = 8;
    constexpr int32_t kBlocks = 40;
    TestDatabase db(512, kNodes * 512);  // block 0 kept by the header
    ASSERT_EQ(db.InitResult(), 0);
    std::mt19937 random(69);
    std::vector<BlockKind> kinds(kBlocks);
    for (auto& kind : kinds) {
        const uint32_t pick = random() % 3;
        kind = pick == 0   ? BlockKind::kBTreeNode
               : pick == 1 ? BlockKind::kRecordData
                           : BlockKind::kFree;
    }
    struct Entry {
        int32_t block;
        int spared;
        bool refetched;
    };
    std::deque<Entry> ring = {{0, 0, false}};  // oldest first
    std::set<int32_t> pinned;
    auto spares = [&](const Entry& e) {
        if (kinds[size_t(e.block)] == BlockKind::kBTreeNode) return 8;
        return e.refetched && kinds[size_t(e.block)] == BlockKind::kRecordData ? 2 : 0;
    };
    auto model_fetch = [&](int32_t k) {
        for (size_t i = 0; i < ring.size(); ++i) {
            if (ring[i].block != k) continue;
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            ring.push_back({k, 0, true});
            return true;
        }
        if (static_cast<int32_t>(ring.size()) == kNodes) {
            bool sparing = true;
            for (size_t turned = 0;; ++turned) {
                if (turned == ring.size()) {
                    if (!sparing) return false;
                    sparing = false;
                    turned = 0;
                }
                Entry& e = ring.front();
                const bool usable = e.block != 0 && pinned.count(e.block) == 0;
                if (usable && !(sparing && e.spared < spares(e))) break;
                if (usable) ++e.spared;
                ring.push_back(e);
                ring.pop_front();
            }
            ring.pop_front();
        }
        ring.push_back({k, 0, false});
        return true;
    };
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        const int32_t k = 1 + static_cast<int32_t>(random() % (kBlocks - 1));
        const bool expected = model_fetch(k);
        uint8_t* block = Fetch(db, k);
        ASSERT_EQ(block != nullptr, expected);
        if (!block) continue;
        PutU32(block,
               kinds[size_t(k)] == BlockKind::kFree ? 0u : KindWord(kinds[size_t(k)], k * 512));
        if (pinned.count(k) != 0) {
            if (random() % 2 == 0) {
                UnpinBlock(block);
                pinned.erase(k);
            }
        } else if (pinned.size() < 3 && random() % 8 == 0) {
            PinBlock(block);
            pinned.insert(k);
        }
        std::set<int32_t> model_blocks, cached;
        for (const Entry& e : ring) model_blocks.insert(e.block);
        for (int32_t b = 0; b < kBlocks; ++b)
            if (CachedNode(db.Cache(), b * 512)) cached.insert(b);
        ASSERT_EQ(cached, model_blocks);
    }
    for (int32_t k : pinned) UnpinBlock(db.Cache().FetchCacheBlock(k * 512, false));
    std::string why;
    EXPECT_TRUE(CheckNodePoolInvariants(db.Pool(), &why)) << why;
}

TEST(BlockCache, FlushStopsWritingAtTheFirstErrorButStillDrops) {
    TestDatabase db(512, 16 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    for (int32_t k = 1; k <= 4; ++k) Fetch(db, k);
    db.FailFromWrite(2);  // the first write works, the second fails
    int before = db.Writes();
    EXPECT_EQ(db.Cache().FlushCache(true, false), -34);
    EXPECT_EQ(db.Writes() - before, 2);
    EXPECT_EQ(CachedNode(db.Cache(), 512)->dirty, 0);
    EXPECT_EQ(CachedNode(db.Cache(), 1024)->dirty, 1);
    EXPECT_EQ(CachedNode(db.Cache(), 2048)->dirty, 1);
    db.Header().AttachImage(nullptr, 0);
    EXPECT_EQ(db.Cache().CloseCache(true), -34);
    EXPECT_EQ(db.Pool().NodeCount(), 0);
}

TEST(BlockCache, NodeTableStartsAt256AndGrowsByHalf) {
    TestDatabase db(512, 64 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    EXPECT_EQ(TableCapacity(db.Cache()), 256);
    ASSERT_NE(Fetch(db, 300), nullptr);
    EXPECT_EQ(TableCapacity(db.Cache()), 450);
}

TEST(BlockCache, ReadingPastTheFileGivesNullAndKeepsNothing) {
    TestDatabase db(512, 8 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    int32_t before = db.Pool().NodeCount();
    EXPECT_EQ(Fetch(db, 7, true), nullptr);
    EXPECT_EQ(CachedNode(db.Cache(), 7 * 512), nullptr);
    EXPECT_EQ(db.Pool().NodeCount(), before);
    int error = 0;
    EXPECT_EQ(db.Cache().FetchCacheBlock(kBlockPositionLimit, false, &error), nullptr);
    EXPECT_EQ(error, kErrDbInvalidSeekPosition);
}

TEST(BlockCache, PeekingAnUncachedBlockLeavesThePoolAlone) {
    TestDatabase db(512, 4 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    for (int32_t k = 1; k <= 6; ++k) {
        uint8_t* block = Fetch(db, k);
        block[7] = uint8_t(k);
    }
    ASSERT_EQ(db.Cache().FlushCache(true, false), 0);
    // The pool holds 0 (kept), 4, 5 and 6; 2 is peeked from the file without evicting any.
    // (Blocks 1-3 left the pool as free blocks, which are not kept as copies.)
    const uint8_t* peeked = db.Cache().PeekCacheBlock(2 * 512);
    ASSERT_NE(peeked, nullptr);
    EXPECT_EQ(peeked[7], 2);
    EXPECT_EQ(CachedNode(db.Cache(), 2 * 512), nullptr);
    for (int32_t k = 4; k <= 6; ++k) EXPECT_NE(CachedNode(db.Cache(), k * 512), nullptr) << k;
    EXPECT_EQ(CopyCount(EvictedCopies(db.Cache())), 0);  // peeked once: not kept as a copy
    // A cached block is peeked in the pool; a fetch takes the peeked block into the pool.
    EXPECT_EQ(db.Cache().PeekCacheBlock(5 * 512), CachedNode(db.Cache(), 5 * 512)->Bytes());
    EXPECT_EQ(Fetch(db, 2, true)[7], 2);
    EXPECT_EQ(CopyCount(EvictedCopies(db.Cache())), 0);
    int error = 0;
    EXPECT_EQ(db.Cache().PeekCacheBlock(40 * 512, &error), nullptr);  // past the file's end
    EXPECT_NE(error, 0);
    EXPECT_EQ(CopyCount(EvictedCopies(db.Cache())), 0);
}

// Makes blocks 1..count as record data blocks holding their number at byte 7, and writes them.
void MakeDataBlocks(TestDatabase& db, int32_t count) {
    for (int32_t k = 1; k <= count; ++k) {
        uint8_t* block = Fetch(db, k);
        ASSERT_NE(block, nullptr);
        PutU32(block, KindWord(BlockKind::kRecordData, k * db.BlockSize()));
        block[7] = uint8_t(k);
    }
    ASSERT_EQ(db.Cache().FlushCache(true, false), 0);
}

// Writes blocks 1..count into the file as record data blocks holding their number at byte 7,
// behind the cache's back (it has seen none of them).
void WriteDataBlocksToFile(TestDatabase& db, int32_t count) {
    std::vector<uint8_t> block(size_t(db.BlockSize()), 0);
    for (int32_t k = 1; k <= count; ++k) {
        PutU32(block.data(), KindWord(BlockKind::kRecordData, k * db.BlockSize()));
        block[7] = uint8_t(k);
        ASSERT_EQ(WriteFileAt(db.Handle(), block.data(), db.BlockSize(),
                              int64_t(k) * db.BlockSize()),
                  db.BlockSize());
    }
}

// Overwrites block k in the file behind the cache's back: what the cache then shows of it
// comes from memory.
void ScribbleOnFile(TestDatabase& db, int32_t k) {
    std::vector<uint8_t> junk(size_t(db.BlockSize()), 0xAB);
    ASSERT_EQ(WriteFileAt(db.Handle(), junk.data(), db.BlockSize(), int64_t(k) * db.BlockSize()),
              db.BlockSize());
}

TEST(BlockCache, EvictedBlocksStayInMemoryAsCopies) {
    TestDatabase db(512, 4 * 512);  // N = 4, block 0 kept by the header
    ASSERT_EQ(db.InitResult(), 0);
    MakeDataBlocks(db, 8);
    // 1-5 were written back and evicted, and are kept as copies; 6-8 are in the pool.
    EXPECT_EQ(CopyCount(EvictedCopies(db.Cache())), 5);
    for (int32_t k = 1; k <= 5; ++k) ScribbleOnFile(db, k);
    const uint8_t* peeked = db.Cache().PeekCacheBlock(3 * 512);
    ASSERT_NE(peeked, nullptr);
    EXPECT_EQ(peeked[7], 3);
    uint8_t* fetched = Fetch(db, 2, true);
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched[7], 2);  // taken from its copy into the pool, which evicted 6
    EXPECT_EQ(CachedNode(db.Cache(), 6 * 512), nullptr);
    EXPECT_NE(EvictedCopies(db.Cache()).Find(6 * 512, 512), nullptr);
    EXPECT_EQ(EvictedCopies(db.Cache()).Find(2 * 512, 512), nullptr);
    // A block made anew drops the copy of what the file held there.
    ASSERT_NE(Fetch(db, 4, false), nullptr);
    EXPECT_EQ(EvictedCopies(db.Cache()).Find(4 * 512, 512), nullptr);
    std::string why;
    EXPECT_TRUE(CheckNodePoolInvariants(db.Pool(), &why)) << why;
}

TEST(BlockCache, BlocksPeekedOnceGoToTheRingAndPeekedAgainSoonToTheCopies) {
    constexpr int32_t kRing = DatabaseCache::kPeekSlots;
    TestDatabase db(512, 4 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    WriteDataBlocksToFile(db, kRing + 20);
    for (int32_t k = 1; k <= 3; ++k) ASSERT_NE(Fetch(db, k, true), nullptr);  // a full pool
    auto peek = [&](int32_t k) {
        const uint8_t* bytes = db.Cache().PeekCacheBlock(k * 512);
        return bytes ? int32_t(bytes[7]) : -1;
    };
    EXPECT_EQ(peek(10), 10);
    ScribbleOnFile(db, 10);
    EXPECT_EQ(peek(10), 10);  // from the ring
    EXPECT_EQ(CopyCount(EvictedCopies(db.Cache())), 0);
    // A turn of the ring pushes 10 out; peeked again soon after, it is kept as a copy.
    for (int32_t k = 11; k < 11 + kRing; ++k) EXPECT_EQ(peek(k), k);
    EXPECT_EQ(peek(10), 0xAB);  // read again (from the scribbled file)
    EXPECT_NE(EvictedCopies(db.Cache()).Find(10 * 512, 512), nullptr);
    EXPECT_EQ(CopyCount(EvictedCopies(db.Cache())), 1);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_NE(CachedNode(db.Cache(), k * 512), nullptr) << k;
}

TEST(BlockCache, BlocksReadAheadServeThePeeksThatFollow) {
    TestDatabase db(512, 4 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    WriteDataBlocksToFile(db, 20);
    for (int32_t k = 1; k <= 3; ++k) ASSERT_NE(Fetch(db, k, true), nullptr);
    // Item positions inside blocks 10, 12 and 14 (12 twice), block 2 (in the pool) and block
    // 40 (past the file's end).
    const int32_t positions[] = {10 * 512 + 4 + 3, 12 * 512 + 4, 14 * 512 + 4 + 1,
                                 12 * 512 + 4 + 2, 2 * 512 + 4,  40 * 512 + 4};
    EXPECT_EQ(db.Cache().ReadAhead(positions, int32_t(std::size(positions))),
              int32_t(std::size(positions)));
    for (int32_t k : {10, 12, 14}) ScribbleOnFile(db, k);
    for (int32_t k : {10, 12, 14}) {
        const uint8_t* bytes = db.Cache().PeekCacheBlock(k * 512);
        ASSERT_NE(bytes, nullptr) << k;
        EXPECT_EQ(bytes[7], k);
    }
    int error = 0;
    EXPECT_EQ(db.Cache().PeekCacheBlock(40 * 512, &error), nullptr);
    EXPECT_NE(error, 0);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_NE(CachedNode(db.Cache(), k * 512), nullptr) << k;
    // A fetch takes a block read ahead into the pool as it stands.
    uint8_t* fetched = Fetch(db, 12, true);
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched[7], 12);
}

// A batch reads at most kReadAheadBlocks blocks: the answer is the first position whose block
// was left for a later batch, and a batch from there reads the rest.
TEST(BlockCache, AReadAheadOfMoreBlocksThanABatchSaysWhereToGoOn) {
    constexpr int32_t kBatch = DatabaseCache::kReadAheadBlocks;
    TestDatabase db(512, 4 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    WriteDataBlocksToFile(db, kBatch + 10);
    for (int32_t k = 1; k <= 3; ++k) ASSERT_NE(Fetch(db, k, true), nullptr);
    // Two items in each of the blocks 5, 6, ...: positions 2k and 2k + 1 lie in block 5 + k.
    std::vector<int32_t> positions;
    for (int32_t k = 0; k < kBatch + 4; ++k)
        for (int32_t item = 0; item < 2; ++item) positions.push_back((5 + k) * 512 + 4 + item);
    const auto n = int32_t(positions.size());
    ASSERT_EQ(db.Cache().ReadAhead(positions.data(), n), 2 * kBatch);
    for (int32_t k = 5; k < 5 + kBatch + 4; ++k) ScribbleOnFile(db, k);
    auto peeked = [&](int32_t k) {
        const uint8_t* bytes = db.Cache().PeekCacheBlock(k * 512);
        return bytes ? int32_t(bytes[7]) : -1;
    };
    EXPECT_EQ(peeked(5), 5);
    EXPECT_EQ(peeked(5 + kBatch - 1), 5 + kBatch - 1);
    EXPECT_EQ(peeked(5 + kBatch), 0xAB);  // left out: read from the (scribbled) file
    // From there on: the blocks not in memory yet fit one batch.
    EXPECT_EQ(db.Cache().ReadAhead(positions.data() + 2 * kBatch, n - 2 * kBatch),
              n - 2 * kBatch);
}

// The read system calls this process has made so far, or -1 when the system does not say.
int64_t ReadCalls() {
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (!io) return -1;
    long long calls = -1;
    char line[128];
    while (std::fgets(line, sizeof line, io))
        if (std::sscanf(line, "syscr: %lld", &calls) == 1) break;
    std::fclose(io);
    return calls;
}

// Blocks in no place in memory are copied from the file's view: they show what the cache's
// last write put there, past the file's length at opening too once the file has grown, and the
// blocks the file is known to hold are read without a read call.
TEST(BlockCache, BlocksFromTheFileShowTheLastWriteAsTheFileGrows) {
    constexpr int32_t kSize = 512;
    TestDatabase db(kSize, 4 * kSize);
    ASSERT_EQ(db.InitResult(), 0);
    MakeDataBlocks(db, 12);
    db.Header().AttachImage(nullptr, 0);
    ASSERT_EQ(db.Cache().CloseCache(true), 0);
    NodePool pool;
    DatabaseCache cache(pool);
    ASSERT_EQ(cache.InitCache(&db, db.Handle(), kSize, 4 * kSize), 0);
    auto peek = [&](int32_t k) {
        const uint8_t* bytes = cache.PeekCacheBlock(k * kSize);
        return bytes ? int32_t(bytes[7]) : -1;
    };
    // A full pool, so that peeks leave it alone; then peeks of blocks read from the file.
    for (int32_t k = 1; k <= 4; ++k) {
        const uint8_t* fetched = cache.FetchCacheBlock(k * kSize, true);
        ASSERT_NE(fetched, nullptr);
        ASSERT_EQ(fetched[7], k);
    }
    int64_t calls = ReadCalls();
    for (int32_t k = 5; k <= 12; ++k) EXPECT_EQ(peek(k), k);
    if (calls >= 0) {
        EXPECT_LT(ReadCalls() - calls, 8) << "a read call for every block";
    }
    // A change written back, everything dropped: read from the file again, it shows the change.
    uint8_t* block = cache.FetchCacheBlock(6 * kSize, true);
    ASSERT_NE(block, nullptr);
    block[7] = 66;
    MarkBlockDirty(block);
    ASSERT_EQ(cache.FlushCache(true, true), 0);
    for (int32_t k = 1; k <= 4; ++k) ASSERT_NE(cache.FetchCacheBlock(k * kSize, true), nullptr);
    EXPECT_EQ(peek(6), 66);
    // Blocks past the file's length at opening: made, written back (the file grows), dropped.
    for (int32_t k = 13; k <= 20; ++k) {
        block = cache.FetchCacheBlock(k * kSize, false);
        ASSERT_NE(block, nullptr);
        PutU32(block, KindWord(BlockKind::kRecordData, k * kSize));
        block[7] = uint8_t(k);
    }
    ASSERT_EQ(cache.FlushCache(true, true), 0);
    for (int32_t k = 1; k <= 4; ++k) ASSERT_NE(cache.FetchCacheBlock(k * kSize, true), nullptr);
    EXPECT_EQ(peek(20), 20);
    calls = ReadCalls();
    for (int32_t k = 13; k <= 19; ++k) EXPECT_EQ(peek(k), k);
    if (calls >= 0) {
        EXPECT_LT(ReadCalls() - calls, 7) << "a read call for every block";
    }
    EXPECT_EQ(peek(6), 66);
    EXPECT_EQ(peek(21), -1);  // past the file's end
    cache.CloseCache(false);
}

// A file cut short behind the cache's back (no database does that to an open one) gives no
// block past its new end: the view's missing pages are read as a failed read, not the end of
// the process.
TEST(BlockCache, AFileCutShortBehindTheViewGivesNoBlockPastItsEnd) {
    constexpr int32_t kSize = 512;
    TestDatabase db(kSize, 4 * kSize);
    ASSERT_EQ(db.InitResult(), 0);
    WriteDataBlocksToFile(db, 40);
    NodePool pool;
    DatabaseCache cache(pool);
    ASSERT_EQ(cache.InitCache(&db, db.Handle(), kSize, 4 * kSize), 0);
    ASSERT_EQ(truncate(db.Path().c_str(), 4 * kSize), 0);
    int error = 0;
    EXPECT_EQ(cache.PeekCacheBlock(30 * kSize, &error), nullptr);
    EXPECT_NE(error, 0);
    const uint8_t* bytes = cache.PeekCacheBlock(3 * kSize);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[7], 3);
    cache.CloseCache(false);
}

// A cache told that its database was opened again reads the file now open, not the one before.
TEST(BlockCache, ACacheOnAnotherHandleReadsThatFile) {
    constexpr int32_t kSize = 512;
    TestDatabase first(kSize, 4 * kSize), second(kSize, 4 * kSize);
    ASSERT_EQ(first.InitResult(), 0);
    ASSERT_EQ(second.InitResult(), 0);
    WriteDataBlocksToFile(first, 6);
    WriteDataBlocksToFile(second, 6);
    ScribbleOnFile(second, 3);
    NodePool pool;
    DatabaseCache cache(pool);
    ASSERT_EQ(cache.InitCache(&first, first.Handle(), kSize, 4 * kSize), 0);
    auto peek = [&](int32_t k) {
        const uint8_t* bytes = cache.PeekCacheBlock(k * kSize);
        return bytes ? int32_t(bytes[7]) : -1;
    };
    EXPECT_EQ(peek(3), 3);
    cache.SetCacheFileHandle(first.Handle(), second.Handle());
    ASSERT_EQ(cache.FlushCache(false, true), 0);
    EXPECT_EQ(peek(3), 0xAB);
    EXPECT_EQ(peek(5), 5);
    cache.CloseCache(false);
}

// Against a model of every block's bytes: whatever mix of changes, blocks made anew, flushes,
// reads ahead and evictions came before, a peek or a fetch shows the block as last changed.
TEST(BlockCache, PeeksAlwaysShowTheLatestBytes) {
    constexpr int32_t kBlocks = 12;
    TestDatabase db(512, 4 * 512);
    ASSERT_EQ(db.InitResult(), 0);
    std::vector<std::vector<uint8_t>> model(kBlocks, std::vector<uint8_t>(512, 0));
    for (int32_t k = 1; k < kBlocks; ++k) {
        uint8_t* block = Fetch(db, k);
        ASSERT_NE(block, nullptr);
        // Record data blocks, which stay in memory as copies when evicted.
        PutU32(block, KindWord(BlockKind::kRecordData, k * 512));
        PutU32(model[size_t(k)].data(), KindWord(BlockKind::kRecordData, k * 512));
        block[7] = model[size_t(k)][7] = uint8_t(k);
    }
    ASSERT_EQ(db.Cache().FlushCache(true, false), 0);
    std::mt19937 random(17);
    for (int step = 0; step < 4000; ++step) {
        const auto k = int32_t(1 + random() % (kBlocks - 1));
        std::vector<uint8_t>& bytes = model[size_t(k)];
        switch (random() % 5) {
        case 0:
        case 1: {  // a change through the pool, to the bytes it last held
            uint8_t* block = Fetch(db, k, true);
            ASSERT_NE(block, nullptr);
            ASSERT_EQ(std::memcmp(block, bytes.data(), 512), 0) << "step " << step;
            const size_t at = random() % 512;
            block[at] = bytes[at] = uint8_t(random());
            MarkBlockDirty(block);
            break;
        }
        case 2: {  // the block made anew, without reading (a cached block is only fetched)
            if (CachedNode(db.Cache(), k * 512)) break;
            uint8_t* block = Fetch(db, k, false);
            ASSERT_NE(block, nullptr);
            std::fill(bytes.begin(), bytes.end(), 0);
            block[1] = bytes[1] = uint8_t(random());
            break;
        }
        case 3:
            if (random() % 8 == 0) ASSERT_EQ(db.Cache().FlushCache(true, false), 0);
            break;
        default: {  // blocks read ahead
            int32_t positions[4];
            for (int32_t& position : positions)
                position = int32_t(1 + random() % (kBlocks - 1)) * 512 + 4;
            db.Cache().ReadAhead(positions, int32_t(1 + random() % 4));
            break;
        }
        }
        const auto peek = int32_t(1 + random() % (kBlocks - 1));
        const uint8_t* seen = db.Cache().PeekCacheBlock(peek * 512);
        ASSERT_NE(seen, nullptr) << step;
        ASSERT_EQ(std::memcmp(seen, model[size_t(peek)].data(), 512), 0)
            << "step " << step << " block " << peek;
    }
    std::string why;
    EXPECT_TRUE(CheckNodePoolInvariants(db.Pool(), &why)) << why;
}

// Against a model of every block's latest bytes, with room for only a few copies so that dirty
// blocks move between the pool and the copies and dirty copies are written back as they make
// room: whatever mix of changes, blocks made anew (free ones among them, which are never
// copied), pins, flushes, reads ahead and spells of failing writes came before, a peek or fetch
// shows every block as last changed; once writes work again a flush and a close leave the file
// holding every change, and a cache opened on the file again reads them all.
TEST(BlockCache, DirtyBlocksSurviveEvictionCopiesFailedWritesAndAClose) {
    constexpr int32_t kBlocks = 24;
    constexpr int32_t kSize = 512;
    for (uint32_t seed : {5u, 55u, 555u}) {
        TestDatabase db(kSize, 5 * kSize);  // N = 5: block 0 (kept) and four more
        ASSERT_EQ(db.InitResult(), 0);
        LimitBlockCopies(db.Cache(), 6 * kSize);
        std::mt19937 random(seed);
        std::vector<std::vector<uint8_t>> model(kBlocks, std::vector<uint8_t>(kSize, 0));
        // Block k: a record data block, or (every fifth) a free one.
        auto kind_word = [&](int32_t k) {
            return KindWord(k % 5 == 0 ? BlockKind::kFree : BlockKind::kRecordData, k * kSize);
        };
        for (int32_t k = 1; k < kBlocks; ++k) {
            uint8_t* block = Fetch(db, k);
            ASSERT_NE(block, nullptr);
            PutU32(block, kind_word(k));
            PutU32(model[size_t(k)].data(), kind_word(k));
        }
        bool failing = false;
        std::vector<std::pair<uint8_t*, int32_t>> pinned;  // a pinned block's bytes, its number
        for (int step = 0; step < 6000; ++step) {
            const auto k = int32_t(1 + random() % (kBlocks - 1));
            std::vector<uint8_t>& bytes = model[size_t(k)];
            switch (random() % 8) {
            case 0:
            case 1:
            case 2: {  // a change through the pool
                uint8_t* block = Fetch(db, k, true);
                if (!block) {
                    ASSERT_TRUE(failing) << "step " << step;  // only a failed write-back
                    break;
                }
                ASSERT_EQ(std::memcmp(block, bytes.data(), kSize), 0) << "step " << step;
                const size_t at = 4 + random() % (kSize - 4);
                block[at] = bytes[at] = uint8_t(random());
                MarkBlockDirty(block);
                break;
            }
            case 3: {  // made anew without reading (a cached block is only fetched)
                if (CachedNode(db.Cache(), k * kSize)) break;
                uint8_t* block = Fetch(db, k, false);
                if (!block) {
                    ASSERT_TRUE(failing) << "step " << step;
                    break;
                }
                std::fill(bytes.begin(), bytes.end(), 0);
                PutU32(block, kind_word(k));
                PutU32(bytes.data(), kind_word(k));
                block[9] = bytes[9] = uint8_t(random());
                break;
            }
            case 4:  // a pin held for a while (at most two, so eviction always finds a node)
                if (pinned.size() < 2) {
                    uint8_t* block = Fetch(db, k, true);
                    if (block) {
                        PinBlock(block);
                        pinned.emplace_back(block, k);
                    }
                } else {
                    for (const auto& [block, number] : pinned) UnpinBlock(block);
                    pinned.clear();
                }
                break;
            case 5: {  // a flush, which may fail while writes fail
                const int rc = db.Cache().FlushCache(true, false);
                if (!failing) ASSERT_EQ(rc, 0) << "step " << step;
                if (!failing) ASSERT_EQ(EvictedCopies(db.Cache()).DirtyCount(), 0);
                break;
            }
            case 6: {  // writes start or stop failing
                failing = random() % 3 == 0;
                db.FailFromWrite(failing ? int(random() % 3) : 1 << 30);
                break;
            }
            default: {  // blocks read ahead
                int32_t positions[4];
                for (int32_t& position : positions)
                    position = int32_t(1 + random() % (kBlocks - 1)) * kSize + 4;
                db.Cache().ReadAhead(positions, int32_t(1 + random() % 4));
                break;
            }
            }
            const auto peek = int32_t(1 + random() % (kBlocks - 1));
            const uint8_t* seen = db.Cache().PeekCacheBlock(peek * kSize);
            if (!seen) {
                ASSERT_TRUE(failing) << "step " << step;
                continue;
            }
            ASSERT_EQ(std::memcmp(seen, model[size_t(peek)].data(), kSize), 0)
                << "seed " << seed << " step " << step << " block " << peek;
            // A pinned block's bytes stay where they were handed out, and stay its latest.
            for (const auto& [block, number] : pinned)
                ASSERT_EQ(std::memcmp(block, model[size_t(number)].data(), kSize), 0)
                    << "seed " << seed << " step " << step << " pinned block " << number;
            std::string why;
            ASSERT_TRUE(CheckNodePoolInvariants(db.Pool(), &why)) << "step " << step << ": " << why;
        }
        for (const auto& [block, number] : pinned) UnpinBlock(block);
        db.FailFromWrite(1 << 30);
        db.Header().AttachImage(nullptr, 0);
        ASSERT_EQ(db.Cache().CloseCache(true), 0);
        const std::vector<uint8_t> file = db.FileBytes();
        for (int32_t k = 1; k < kBlocks; ++k) {
            ASSERT_GE(file.size(), size_t(k + 1) * kSize);
            EXPECT_EQ(std::memcmp(&file[size_t(k) * kSize], model[size_t(k)].data(), kSize), 0)
                << "seed " << seed << " block " << k;
        }
        // Opened again: every block reads as last changed.
        NodePool pool;
        DatabaseCache again(pool);
        ASSERT_EQ(again.InitCache(&db, db.Handle(), kSize, 5 * kSize), 0);
        for (int32_t k = 1; k < kBlocks; ++k) {
            const uint8_t* bytes = again.PeekCacheBlock(k * kSize);
            ASSERT_NE(bytes, nullptr) << k;
            EXPECT_EQ(std::memcmp(bytes, model[size_t(k)].data(), kSize), 0) << k;
        }
        again.CloseCache(false);
    }
}

TEST(DatabaseHandle, WritersExcludeEveryoneReadersShare) {
    TestDatabase db(512);
    ASSERT_GE(db.Handle(), 0);
    // The fixture holds the file read-write.
    EXPECT_EQ(OpenDatabaseHandle(db.Path().c_str(), true), kErrAccessDenied);
    EXPECT_EQ(OpenDatabaseHandle(db.Path().c_str(), false), kErrAccessDenied);
    EXPECT_EQ(CreateDatabaseHandle(db.Path().c_str()), kErrAccessDenied);
    EXPECT_EQ(db.FileBytes().size(), 512u);  // the refused create truncated nothing
    db.CloseHandle();

    std::string path = db.Path();
    int reader = OpenDatabaseHandle(path.c_str(), true);
    int second = OpenDatabaseHandle(path.c_str(), true);
    EXPECT_GE(reader, 0);
    EXPECT_GE(second, 0);
    EXPECT_EQ(OpenDatabaseHandle(path.c_str(), false), kErrAccessDenied);
    NXFILECLOSE(reader);
    NXFILECLOSE(second);
    int writer = OpenDatabaseHandle(path.c_str(), false);
    EXPECT_GE(writer, 0);
    NXFILECLOSE(writer);
    EXPECT_EQ(OpenDatabaseHandle((path + ".missing").c_str(), true), kErrFileNotFound);
}

}  // namespace
}  // namespace symstore
