// BlockNode: a resident block in the cache, or a spare node. The image (header and text area,
// see block_image.h) follows the node in the same allocation.
//
// A node is in exactly one place: the LRU ring or the walk list (resident, next/prev are the
// links of that circle, `walk` says which), the free list (singly linked through next), or the
// hands of the code that just got it from GetFreeNode/EvictBlock and will attach or release it.
#pragma once

#include <cstdint>

#include "engine/storage/block_image.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct BlockNode {
    BlockNode* next;
    BlockNode* prev;
    int32_t index;        // block-table index
    uint8_t dirty;        // 1: the image differs from every stored copy
    uint8_t walk;         // 1: resident in the cache's walk list, 0: in the LRU ring
    int64_t stored_copy;  // the copy that still equals the image (block_entry.h encoding)

    uint8_t* image() { return reinterpret_cast<uint8_t*>(this + 1); }
    BlockImage view(int32_t area_size) { return BlockImage(image(), area_size); }
};
static_assert(sizeof(BlockNode) % 16 == 0, "the image starts aligned");

}  // namespace engine
