// Copies of blocks read for reading only: found after a slot is filled, gone after Take,
// Forget or Clear, and the oldest copy makes room once every slot has been used.
#include "ext/symstore/block_copies.h"

#include <gtest/gtest.h>

#include <cstring>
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

}  // namespace
}  // namespace symstore
