// Copies of blocks kept beside the pool: found after a slot is filled, gone after Take, Forget
// or Clear, and the oldest copy makes room once every slot has been used; a dirty oldest copy
// is written first, with the dirty copies beside it in the file, and a failed write hands out
// no slot and loses nothing.
#include "ext/symstore/block_copies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace symstore {
namespace {

// Large blocks, so that the store holds few of them and the tests reach its end.
constexpr int32_t kBlock = 1 << 16;
constexpr int32_t kSlots = static_cast<int32_t>(BlockCopies::kBytes / kBlock);

void FillSlot(BlockCopies& copies, int32_t block, uint8_t mark) {
    uint8_t* slot = copies.Slot(block * kBlock, kBlock);
    ASSERT_NE(slot, nullptr) << block;
    std::memset(slot, mark, kBlock);
}

TEST(BlockCopies, CopiesAreFoundUntilTakenForgottenOrCleared) {
    BlockCopies copies;
    EXPECT_EQ(copies.Slot(0, kBlock), nullptr);  // the header block is never copied
    for (int32_t b = 1; b <= 3; ++b) FillSlot(copies, b, uint8_t(b));
    EXPECT_EQ(copies.CopyCount(), 3);
    const uint8_t* two = copies.Find(2 * kBlock, kBlock);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two[kBlock - 1], 2);
    EXPECT_EQ(copies.Find(4 * kBlock, kBlock), nullptr);
    EXPECT_EQ(copies.Find(2 * kBlock, kBlock / 2), nullptr);  // another block size

    std::vector<uint8_t> taken(kBlock);
    EXPECT_TRUE(copies.Take(2 * kBlock, taken.data(), kBlock));
    EXPECT_EQ(taken[0], 2);
    EXPECT_EQ(copies.Find(2 * kBlock, kBlock), nullptr);
    EXPECT_FALSE(copies.Take(2 * kBlock, taken.data(), kBlock));

    copies.Forget(3 * kBlock, kBlock);
    EXPECT_EQ(copies.Find(3 * kBlock, kBlock), nullptr);
    EXPECT_NE(copies.Find(1 * kBlock, kBlock), nullptr);
    copies.Clear();
    EXPECT_EQ(copies.CopyCount(), 0);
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
    EXPECT_EQ(copies.CopyCount(), kSlots);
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
    EXPECT_EQ(copies.CopyCount(), kSlots);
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
    for (int32_t b = 100; copies.CopyCount() < kSlots; ++b) FillSlot(copies, b, 1);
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
    EXPECT_TRUE(copies.CheckInvariants(&why)) << why;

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
    std::vector<uint8_t> taken(kBlock);
    bool dirty = false;
    EXPECT_TRUE(copies.Take(12 * kBlock, taken.data(), kBlock, &dirty));
    EXPECT_TRUE(dirty);
    EXPECT_TRUE(copies.Take(9 * kBlock, taken.data(), kBlock, &dirty));
    EXPECT_FALSE(dirty);
    ASSERT_NE(copies.DirtyCopy(13), nullptr);
    EXPECT_EQ(copies.DirtyCopy(13)[0], 13);
    EXPECT_EQ(copies.DirtyCopy(11), nullptr);
    copies.MarkClean(13);
    EXPECT_EQ(copies.DirtyCount(), 0);
    EXPECT_TRUE(copies.CheckInvariants(&why)) << why;
}

}  // namespace
}  // namespace symstore
