// B-tree nodes: one per block of kind 4, the image at block position + 4.
//
//   offset  width          field
//   0       4              next leaf (-1 none)
//   4       4              previous leaf (-1 none)
//   8       4              parent node (-1 for the root)
//   12      2              count n: pointers in the node
//   14      1              leaf flag: 1 leaf, 0 inner node
//   15      1              reserved
//   16      4              pointer 0
//   20      (C-1) x 12     entries 1..C-1: key prefix, key record position, pointer
//
// C, the node capacity, is (B - 4 - 20) / 12 + 1 for block size B (681 at 8192, 41 at 512).
#pragma once

#include <cstdint>

#include "ext/symstore/database/index_access.h"
#include "ext/symstore/database/index_definition.h"

namespace symstore {

namespace btree_node {
inline constexpr int32_t kNext = 0;
inline constexpr int32_t kPrevious = 4;
inline constexpr int32_t kParent = 8;
inline constexpr int32_t kCount = 12;
inline constexpr int32_t kLeaf = 14;
inline constexpr int32_t kPointer0 = 16;
inline constexpr int32_t kEntries = 20;
inline constexpr int32_t kEntrySize = 12;

inline constexpr int32_t NodeCapacity(int32_t block_size) {
    return (block_size - 4 - kEntries) / kEntrySize + 1;
}
}  // namespace btree_node

// A new node block of kind 4: zeroed, no pointers, links -1, the given leaf flag and parent.
int NewNodeBlock(Database db, bool leaf, int32_t parent, int32_t* position);

// A new, empty B-tree for the index: one leaf that is root, first and last leaf; the
// definition's size becomes the node capacity.
int CreateBTree(Database db, IndexDefinition& definition);

}  // namespace symstore
