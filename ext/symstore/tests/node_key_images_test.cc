// The key image store on its own: an insert moves the images after it, a changed key loses its
// image, an image names the record it was made from, and past the memory allowance the node used
// longest ago loses its images first.
#include "ext/symstore/node_key_images.h"

#include <gtest/gtest.h>

#include <vector>

namespace symstore {
namespace {

// Gives entry `entry` of the node an image of one byte `value` made from `record`.
void Give(NodeKeyImages& store, NodeKeyImages::NodeImages& node, int32_t entry, int32_t record,
          uint8_t value) {
    store.Add(node, entry, record, &value, 1);
}

// The entries of the node that hold an image, with their record and value.
std::vector<std::vector<int32_t>> Held(const NodeKeyImages& store, int32_t node) {
    std::vector<std::vector<int32_t>> held;
    if (const NodeKeyImages::NodeImages* images = store.Held(node))
        for (const NodeKeyImages::Image& image : images->images)
            held.push_back({image.entry, image.key_record, image.values[0]});
    return held;
}

TEST(NodeKeyImages, InsertsMoveImagesAndChangesForgetThem) {
    NodeKeyImages store;
    NodeKeyImages::NodeImages* node = store.Use(100);
    ASSERT_NE(node, nullptr);
    for (int32_t i : {4, 1, 3}) Give(store, *node, i, 1000 + i, uint8_t(i));
    store.Inserted(100, 3);  // entries 3 and 4 move to 4 and 5
    using Rows = std::vector<std::vector<int32_t>>;
    EXPECT_EQ(Held(store, 100), (Rows{{1, 1001, 1}, {4, 1003, 3}, {5, 1004, 4}}));
    EXPECT_NE(NodeKeyImages::Find(*node, 4, 1003), nullptr);
    // An image names its record: the entry with another record has none.
    EXPECT_EQ(NodeKeyImages::Find(*node, 4, 1004), nullptr);
    EXPECT_EQ(NodeKeyImages::Find(*node, 3, 1003), nullptr);
    store.Changed(100, 4);
    EXPECT_EQ(Held(store, 100), (Rows{{1, 1001, 1}, {5, 1004, 4}}));
    // Values that do not fit (or none) make no image; a new image of an entry replaces its old.
    std::vector<uint8_t> long_key(NodeKeyImages::kValueRoom + 1, 7);
    store.Add(*node, 2, 1002, long_key.data(), int32_t(long_key.size()));
    store.Add(*node, 2, 1002, long_key.data(), 0);
    Give(store, *node, 1, 2001, 9);
    EXPECT_EQ(Held(store, 100), (Rows{{1, 2001, 9}, {5, 1004, 4}}));
    // A node whose entries were rewritten starts without images.
    store.Reset(100);
    EXPECT_EQ(store.Held(100), nullptr);
    EXPECT_EQ(store.Bytes(), 0u);
}

TEST(NodeKeyImages, TheNodeUsedLongestAgoGoesFirst) {
    NodeKeyImages probe;
    NodeKeyImages::NodeImages* one = probe.Use(1);
    Give(probe, *one, 1, 1, 1);
    const size_t node_bytes = probe.Bytes();  // a node with one image
    NodeKeyImages store(3 * node_bytes);
    for (int32_t node : {1, 2, 3}) Give(store, *store.Use(node), 1, node, uint8_t(node));
    store.Use(1);  // 2 is now the one used longest ago
    Give(store, *store.Use(4), 1, 4, 4);
    EXPECT_EQ(store.Held(2), nullptr);
    EXPECT_EQ(store.NodeCount(), 3);
    EXPECT_LE(store.Bytes(), 3 * node_bytes);
    for (int32_t node : {1, 3, 4})
        EXPECT_NE(NodeKeyImages::Find(*store.Use(node), 1, node), nullptr) << node;
    // A node that cannot grow within the allowance keeps what it has.
    NodeKeyImages::NodeImages* four = store.Use(4);
    for (int32_t i = 2; i < 40; ++i) Give(store, *four, i, 100 + i, 0);
    EXPECT_LE(store.Bytes(), 3 * node_bytes);
    EXPECT_NE(NodeKeyImages::Find(*four, 1, 4), nullptr);
    store.Clear();
    EXPECT_EQ(store.NodeCount(), 0);
    EXPECT_EQ(store.Bytes(), 0u);
}

}  // namespace
}  // namespace symstore
