// Copies of blocks kept beside the pool: found after a slot is filled, gone after HandOver, Forget
// or Clear, and the oldest copy makes room once every slot has been used; a dirty oldest copy
// is written first, with the dirty copies beside it in the file, and a failed write hands out
// no slot and loses nothing.
#include "ext/symstore/blocks/block_copies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ext/symstore/blocks/block_buffer.h"
#include "ext/symstore/testing/block_copies_testing.h"

namespace symstore {
namespace {

// Large blocks, so that the store holds few of them and the tests reach its end.
constexpr int32_t kBlock = 1 << 16;
constexpr int32_t kSlots = static_cast<int32_t>(BlockCopies::kBytes / kBlock);

// A block buffer of the test's own that HandOver exchanges with a copy's.
struct TakenBuffer {
    uint8_t* bytes = block_buffer::New(kBlock);
    ~TakenBuffer() { block_buffer::Delete(bytes); }
};

void FillSlot(BlockCopies& copies, int32_t block, uint8_t mark) {
    uint8_t* slot = copies.Slot(block * kBlock, kBlock);
    ASSERT_NE(slot, nullptr) << block;
    std::memset(slot, mark, kBlock);
}

TEST(BlockCopies, CopiesAreFoundUntilTakenForgottenOrCleared) {
    BlockCopies copies;
    EXPECT_EQ(copies.Slot(0, kBlock), nullptr);  // the header block is never copied
    for (int32_t b = 1; b <= 3; ++b) FillSlot(copies, b, uint8_t(b));
    EXPECT_EQ(CopyCount(copies), 3);
    const uint8_t* two = copies.Find(2 * kBlock, kBlock);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two[kBlock - 1], 2);
    EXPECT_EQ(copies.Find(4 * kBlock, kBlock), nullptr);
    EXPECT_EQ(copies.Find(2 * kBlock, kBlock / 2), nullptr);  // another block size

    TakenBuffer taken;
    EXPECT_TRUE(copies.HandOver(2 * kBlock, kBlock, &taken.bytes));
    EXPECT_EQ(taken.bytes[0], 2);
    EXPECT_EQ(copies.Find(2 * kBlock, kBlock), nullptr);
    EXPECT_FALSE(copies.HandOver(2 * kBlock, kBlock, &taken.bytes));

    copies.Forget(3 * kBlock, kBlock);
    EXPECT_EQ(copies.Find(3 * kBlock, kBlock), nullptr);
    EXPECT_NE(copies.Find(1 * kBlock, kBlock), nullptr);
    copies.Clear();
    EXPECT_EQ(CopyCount(copies), 0);
    EXPECT_EQ(copies.Find(1 * kBlock, kBlock), nullptr);
    FillSlot(copies, 1, 9);  // usable again after Clear and Release
    copies.Release();
    EXPECT_EQ(copies.Find(1 * kBlock, kBlock), nullptr);
    FillSlot(copies, 1, 9);
    EXPECT_EQ(copies.Find(1 * kBlock, kBlock)[5], 9);
}

TEST(BlockCopies, OldestCopiesMakeRoomAndFreedSlotsAreUsedFirst) {
    BlockCopies copies;
    ASSERT_GT(kSlots, 4);
    for (int32_t b = 1; b <= kSlots; ++b) FillSlot(copies, b, uint8_t(b));
    EXPECT_EQ(CopyCount(copies), kSlots);
    // A slot given back is used before any copy goes.
    copies.Forget(5 * kBlock, kBlock);
    FillSlot(copies, kSlots + 1, 0xEE);
    for (int32_t b : {1, 2, 3, 4, 6}) EXPECT_NE(copies.Find(b * kBlock, kBlock), nullptr) << b;
    // Now every slot is used: the oldest copies go, in the order they came.
    FillSlot(copies, kSlots + 2, 0xEF);
    FillSlot(copies, kSlots + 3, 0xF0);
    EXPECT_EQ(copies.Find(1 * kBlock, kBlock), nullptr);
    EXPECT_EQ(copies.Find(2 * kBlock, kBlock), nullptr);
    EXPECT_NE(copies.Find(3 * kBlock, kBlock), nullptr);
    EXPECT_EQ(CopyCount(copies), kSlots);
    // Every copy still holds its own block's bytes.
    for (int32_t b = 3; b <= kSlots + 3; ++b) {
        const uint8_t* copy = copies.Find(b * kBlock, kBlock);
        if (b == 5) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_NE(copy, nullptr) << b;
        const uint8_t mark = b <= kSlots ? uint8_t(b) : uint8_t(0xEE + (b - kSlots - 1));
        EXPECT_EQ(copy[0], mark) << b;
        EXPECT_EQ(copy[kBlock - 1], mark) << b;
    }
}


// Records the runs written, by first block number and count; fails every write while told to.
class RunRecorder : public BlockWriter {
public:
    int WriteBlock(const uint8_t* block, int32_t position) override {
        return WriteBlockRun(&block, 1, position, kBlock);
    }
    int WriteBlockRun(const uint8_t* const* blocks, int32_t count, int32_t position,
                      int32_t block_size) override {
        if (failing) return -34;
        runs[position / block_size] = count;
        for (int32_t i = 0; i < count; ++i) marks[position / block_size + i] = blocks[i][0];
        return 0;
    }
    bool failing = false;
    std::map<int32_t, int32_t> runs;   // first block: blocks in the run
    std::map<int32_t, uint8_t> marks;  // block: the mark written
};

TEST(BlockCopies, DirtyOldestCopyIsWrittenWithItsDirtyNeighboursBeforeItsSlotIsReused) {
    BlockCopies copies;
    RunRecorder writer;
    EXPECT_EQ(copies.Slot(1 * kBlock, kBlock, true), nullptr);  // nowhere to write: refused
    copies.SetWriter(&writer);
    // Slots in order of age: dirty 10, clean 11, dirty 12, dirty 13, dirty 9, then clean ones.
    const int32_t order[] = {10, 11, 12, 13, 9};
    for (int32_t b : order) {
        uint8_t* slot = copies.Slot(b * kBlock, kBlock, b != 11);
        ASSERT_NE(slot, nullptr);
        std::memset(slot, b, kBlock);
    }
    for (int32_t b = 100; CopyCount(copies) < kSlots; ++b) FillSlot(copies, b, 1);
    EXPECT_EQ(copies.DirtyCount(), 4);

    // The oldest (10) must make room but the write fails: no slot, every copy as it was.
    writer.failing = true;
    int error = 0;
    EXPECT_EQ(copies.Slot(500 * kBlock, kBlock, false, &error), nullptr);
    EXPECT_EQ(error, -34);
    EXPECT_EQ(copies.DirtyCount(), 4);
    ASSERT_NE(copies.Find(10 * kBlock, kBlock), nullptr);
    EXPECT_EQ(copies.Find(10 * kBlock, kBlock)[0], 10);
    std::string why;
    EXPECT_TRUE(CheckBlockCopiesInvariants(copies, &why)) << why;

    // Written now: 10 with 9 before it (11 is clean and ends the run), all staying as clean
    // copies but 10, whose slot goes to 500.
    writer.failing = false;
    ASSERT_NE(copies.Slot(500 * kBlock, kBlock, false, &error), nullptr);
    EXPECT_EQ(writer.runs, (std::map<int32_t, int32_t>{{9, 2}}));
    EXPECT_EQ(writer.marks[10], 10);
    EXPECT_EQ(copies.Find(10 * kBlock, kBlock), nullptr);
    EXPECT_NE(copies.Find(9 * kBlock, kBlock), nullptr);
    EXPECT_EQ(copies.DirtyCount(), 2);
    // A dirty copy taken back says so; a flush finds the rest by block number.
    TakenBuffer taken;
    bool dirty = false;
    EXPECT_TRUE(copies.HandOver(12 * kBlock, kBlock, &taken.bytes, &dirty));
    EXPECT_TRUE(dirty);
    EXPECT_TRUE(copies.HandOver(9 * kBlock, kBlock, &taken.bytes, &dirty));
    EXPECT_FALSE(dirty);
    ASSERT_NE(copies.DirtyCopy(13), nullptr);
    EXPECT_EQ(copies.DirtyCopy(13)[0], 13);
    EXPECT_EQ(copies.DirtyCopy(11), nullptr);
    copies.MarkClean(13);
    EXPECT_EQ(copies.DirtyCount(), 0);
    EXPECT_TRUE(CheckBlockCopiesInvariants(copies, &why)) << why;
}

// Buffers handed back and forth between "nodes" (buffers the test holds, as the block cache's
// nodes do) and the copies, against a model of every block's latest bytes and of the file:
// whatever mix of evictions kept as copies (Keep), copies taken back by exchanging buffers
// (HandOver), slots filled, copies forgotten, changes and clears came
// before, every copy found holds its block's latest bytes, a block found nowhere has them in
// the file, and no buffer is ever held by two owners. Run under the address sanitizer, a buffer
// lost or freed twice shows as well.
class FileModel : public BlockWriter {
public:
    int WriteBlock(const uint8_t* block, int32_t position) override {
        file[position / kSize].assign(block, block + kSize);
        return 0;
    }
    static constexpr int32_t kSize = 512;
    std::map<int32_t, std::vector<uint8_t>> file;  // block number: its bytes
};

TEST(BlockCopies, BuffersHandedOverKeepEveryBlocksLatestBytesAgainstAModel) {
    constexpr int32_t kSize = FileModel::kSize;
    constexpr int32_t kBlocks = 20;
    constexpr int32_t kNodes = 4;
    FileModel writer;
    BlockCopies copies;
    copies.SetWriter(&writer);
    copies.SetLimitBytes(6 * kSize);
    std::mt19937 random(4711);
    // Every block's latest bytes; the file starts with them.
    std::vector<std::vector<uint8_t>> latest(kBlocks, std::vector<uint8_t>(kSize));
    for (int32_t b = 1; b < kBlocks; ++b) {
        for (uint8_t& byte : latest[size_t(b)]) byte = uint8_t(random());
        writer.file[b] = latest[size_t(b)];
    }
    // The nodes: a buffer each, holding a block (0: none) that may differ from the file.
    std::vector<uint8_t*> node(kNodes);
    std::vector<int32_t> node_block(kNodes, 0);
    std::vector<bool> node_dirty(kNodes, false);
    for (uint8_t*& buffer : node) buffer = block_buffer::New(kSize);
    auto held_by_node = [&](int32_t b) {
        return std::find(node_block.begin(), node_block.end(), b) != node_block.end();
    };
    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const auto n = size_t(random() % kNodes);
        const auto b = int32_t(1 + random() % (kBlocks - 1));
        const bool copied = copies.Find(b * kSize, kSize) != nullptr;
        switch (random() % 6) {
        case 0: {  // the node's block evicted: kept as a copy, its buffer exchanged
            if (node_block[n] == 0) break;
            uint8_t* before = node[n];
            if (!copies.Keep(node_block[n] * kSize, kSize, node_dirty[n], &node[n])) {
                ASSERT_EQ(node[n], before);
                break;
            }
            ASSERT_NE(node[n], before);
            ASSERT_EQ(copies.Find(node_block[n] * kSize, kSize), before);
            node_block[n] = 0;
            break;
        }
        case 1: {  // a copy fetched into a free node by exchanging buffers
            if (node_block[n] != 0 || !copied) break;
            const uint8_t* copy = copies.Find(b * kSize, kSize);
            bool dirty = false;
            uint8_t* before = node[n];
            ASSERT_TRUE(copies.HandOver(b * kSize, kSize, &node[n], &dirty));
            ASSERT_EQ(node[n], copy);
            ASSERT_NE(node[n], before);
            ASSERT_EQ(copies.Find(b * kSize, kSize), nullptr);
            node_block[n] = b;
            node_dirty[n] = dirty;
            break;
        }
        case 2:  // a block read from the file into a free node
            if (node_block[n] != 0 || copied || held_by_node(b)) break;
            ASSERT_EQ(writer.file[b], latest[size_t(b)]);
            std::memcpy(node[n], writer.file[b].data(), kSize);
            node_block[n] = b;
            node_dirty[n] = false;
            break;
        case 3:  // a change in a node
            if (node_block[n] == 0) break;
            for (int i = 0; i < 3; ++i) {
                const size_t at = random() % kSize;
                node[n][at] = latest[size_t(node_block[n])][at] = uint8_t(random());
            }
            node_dirty[n] = true;
            break;
        case 4: {  // a block read from the file into a slot (a peek), or a copy forgotten
            if (copied && random() % 3 == 0) {
                // Only a clean copy: a dirty one's bytes would be lost, as the cache never does.
                const uint8_t* dirty = copies.DirtyCopy(b);
                if (!dirty) copies.Forget(b * kSize, kSize);
                break;
            }
            if (copied || held_by_node(b)) break;
            uint8_t* slot = copies.Slot(b * kSize, kSize);
            ASSERT_NE(slot, nullptr);
            std::memcpy(slot, writer.file[b].data(), kSize);
            break;
        }
        default:  // a flush writing the dirty copies
            for (int32_t block = 1; block < copies.BlockSpan(); ++block)
                if (const uint8_t* bytes = copies.DirtyCopy(block)) {
                    ASSERT_EQ(writer.WriteBlock(bytes, block * kSize), 0);
                    copies.MarkClean(block);
                }
            if (random() % 10 == 0) {
                ASSERT_EQ(copies.DirtyCount(), 0);
                copies.Clear();
            }
            break;
        }
        std::string why;
        ASSERT_TRUE(CheckBlockCopiesInvariants(copies, &why)) << why;
        std::set<const uint8_t*> owned(node.begin(), node.end());
        ASSERT_EQ(owned.size(), size_t(kNodes));
        for (int32_t block = 1; block < kBlocks; ++block) {
            const uint8_t* copy = copies.Find(block * kSize, kSize);
            const auto& want = latest[size_t(block)];
            if (copy) {
                ASSERT_TRUE(owned.insert(copy).second) << "a buffer with two owners";
                ASSERT_FALSE(held_by_node(block)) << block;
                ASSERT_EQ(std::memcmp(copy, want.data(), kSize), 0) << "copy of " << block;
            } else if (!held_by_node(block)) {
                ASSERT_EQ(writer.file[block], want) << "block " << block << " in the file";
            }
        }
        for (size_t i = 0; i < node.size(); ++i)
            if (node_block[i] != 0)
                ASSERT_EQ(std::memcmp(node[i], latest[size_t(node_block[i])].data(), kSize), 0);
    }
    for (uint8_t* buffer : node) block_buffer::Delete(buffer);
}

}  // namespace
}  // namespace symstore
