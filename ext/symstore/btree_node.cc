/*
 * Makes an empty B-tree from one zeroed block, a leaf that is root, first leaf and last leaf at
 * once, and enters its position and capacity in the index definition.
 */
#include "ext/symstore/btree_node.h"

#include <cstring>

#include "common/error_codes.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/storage_allocation.h"

namespace symstore {

using namespace btree_node;

int CreateBTree(Database db, IndexDefinition& definition) {
    AllocatedBlock made;
    int rc = AllocateBlock(*db.header, *db.cache, BlockKind::kBTreeNode, &made);
    if (rc < 0) return rc;
    // A block from the free list keeps its old bytes: the node starts from zeros.
    std::memset(made.image, 0, static_cast<size_t>(made.image_size));
    PutI32(made.image + kNext, kNoPosition);
    PutI32(made.image + kPrevious, kNoPosition);
    PutI32(made.image + kParent, kNoPosition);
    // The entry count stays 0 from the memset, which BTreeIndex::Open takes as an empty tree.
    made.image[kLeaf] = 1;
    definition.SetSizeValue(NodeCapacity(db.header->BlockSize()));
    definition.SetRoot(made.position);
    definition.SetFirstLeaf(made.position);
    definition.SetLastLeaf(made.position);
    return kOk;
}

}  // namespace symstore
