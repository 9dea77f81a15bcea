/*
 * Allocates B-tree node blocks and starts an index on a single empty leaf. CreateBTree takes its
 * root from NewNodeBlock and changes the definition only once that has succeeded, so a failed
 * allocation leaves the definition as it was.
 */
#include "ext/symstore/database/btree_node.h"

#include <cstring>

#include "common/error_codes.h"
#include "ext/symstore/database/storage_allocation.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

using namespace btree_node;

int NewNodeBlock(Database db, bool leaf, int32_t parent, int32_t* position) {
    AllocatedBlock made;
    int rc = AllocateBlock(*db.header, *db.cache, BlockKind::kBTreeNode, &made);
    if (rc < 0) return rc;
    // A block from the free list keeps its old bytes: a node starts from zeros.
    std::memset(made.image, 0, static_cast<size_t>(made.image_size));
    // After the memset these links would read 0, which is the position of block 0, so "none" has
    // to be written out as -1.
    PutI32(made.image + kNext, kNoPosition);
    PutI32(made.image + kPrevious, kNoPosition);
    PutI32(made.image + kParent, parent);
    made.image[kLeaf] = leaf ? 1 : 0;
    *position = made.position;
    return kOk;
}

int CreateBTree(Database db, IndexDefinition& definition) {
    int32_t position = 0;
    int rc = NewNodeBlock(db, true, kNoPosition, &position);
    if (rc < 0) return rc;
    definition.SetSizeValue(NodeCapacity(db.header->BlockSize()));
    definition.SetRoot(position);
    definition.SetFirstLeaf(position);
    definition.SetLastLeaf(position);
    return kOk;
}

}  // namespace symstore
