// The key image store on its own: an insert shifts the images after it, a changed key loses
// its image, and past the memory allowance the node used longest ago loses its images first.
#include "ext/symstore/node_key_images.h"

#include <gtest/gtest.h>

#include <cstring>

namespace symstore {
namespace {

// Gives entry `entry` of `slots` an image of one byte `value` made from `record`.
void Give(uint8_t* slots, int32_t entry, int32_t record, uint8_t value) {
    uint8_t* slot = NodeKeyImages::Slot(slots, entry);
    NodeKeyImages::Values(slot)[0] = value;
    NodeKeyImages::Store(slot, record, 1);
}

bool HasImage(uint8_t* slots, int32_t entry, int32_t record, uint8_t value) {
    const uint8_t* slot = NodeKeyImages::Slot(slots, entry);
    return NodeKeyImages::Holds(slot, record) && NodeKeyImages::Values(slot)[0] == value;
}

TEST(NodeKeyImages, InsertsShiftAndChangesForget) {
    NodeKeyImages images;
    uint8_t* slots = images.Use(100, 8);
    ASSERT_NE(slots, nullptr);
    for (int32_t i = 1; i < 5; ++i) Give(slots, i, 1000 + i, uint8_t(i));
    images.Inserted(100, 2, 5);  // entries 2..4 move to 3..5, entry 2 is new
    EXPECT_TRUE(HasImage(slots, 1, 1001, 1));
    EXPECT_FALSE(NodeKeyImages::Holds(NodeKeyImages::Slot(slots, 2), 1002));
    for (int32_t i = 2; i < 5; ++i) EXPECT_TRUE(HasImage(slots, i + 1, 1000 + i, uint8_t(i)));
    images.Changed(100, 3);
    EXPECT_FALSE(NodeKeyImages::Holds(NodeKeyImages::Slot(slots, 3), 1002));
    // An image names its record: another record in the entry is not held.
    EXPECT_FALSE(NodeKeyImages::Holds(NodeKeyImages::Slot(slots, 4), 1004));
    // Values that do not fit a slot (or none) make no image.
    NodeKeyImages::Store(NodeKeyImages::Slot(slots, 1), 1001, NodeKeyImages::kValueRoom + 1);
    EXPECT_FALSE(NodeKeyImages::Holds(NodeKeyImages::Slot(slots, 1), 1001));
    // A node whose entries were rewritten starts without images.
    images.Reset(100);
    EXPECT_EQ(images.Find(100), nullptr);
    slots = images.Use(100, 8);
    EXPECT_FALSE(NodeKeyImages::Holds(NodeKeyImages::Slot(slots, 5), 1004));
}

TEST(NodeKeyImages, TheNodeUsedLongestAgoGoesFirst) {
    constexpr int32_t kCapacity = 10;
    NodeKeyImages images(3 * kCapacity * NodeKeyImages::kSlotBytes);
    for (int32_t node : {1, 2, 3}) Give(images.Use(node, kCapacity), 1, node, uint8_t(node));
    images.Use(1, kCapacity);  // 2 is now the one used longest ago
    images.Use(4, kCapacity);
    EXPECT_EQ(images.Find(2), nullptr);
    EXPECT_EQ(images.NodeCount(), 3);
    EXPECT_LE(images.Bytes(), size_t(3 * kCapacity * NodeKeyImages::kSlotBytes));
    for (int32_t node : {1, 3}) {
        uint8_t* slots = images.Use(node, kCapacity);
        EXPECT_TRUE(HasImage(slots, 1, node, uint8_t(node))) << node;
    }
    images.Clear();
    EXPECT_EQ(images.NodeCount(), 0);
    EXPECT_EQ(images.Bytes(), 0u);
}

}  // namespace
}  // namespace symstore
