// The functions of block_heap.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "common/block_heap.h"
#include "common/common_namespace.h"

namespace common {

int32_t AllocBlockHandle();
void CompactBlockHeap();

}  // namespace common
