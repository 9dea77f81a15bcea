// Blocks and seek positions of a database file.
//
// A database file is a run of blocks of one size B (512..65535), fixed per file. The block at
// byte k*B has the block position k*B. Every block but block 0 begins with its kind word:
//
//   bits   meaning
//   28-31  block kind (below)
//   0-27   the block's own position; so a block position must stay below 2^28
//
// and its object image follows at byte 4 (B - 4 bytes). A seek position addresses a stored
// object: block position + 4 for a whole-block image, block position + 4 + slot for an item of
// a record data block, block position + 4 + byte offset for a table definition in a catalog
// block (the first catalog block, behind the header in block 0, is addressed by file offset).
// -1 means none.
#pragma once

#include <cstdint>

#include "ext/symstore/le_bytes.h"

namespace symstore {

enum class BlockKind : uint8_t {
    kFree = 0,         // bytes 4-7: next free block (-1 ends the list)
    kCatalog = 1,      // catalog data block: table definitions (slotted page)
    kTableStorage = 2, // block allocated by a table's own storage
    kRecordData = 3,   // record data block: records and small position sets (slotted page)
    kBTreeNode = 4,    // B-tree node
    kPositionSet = 7,  // position set that fills a whole block
};

inline constexpr int32_t kNoPosition = -1;
inline constexpr int32_t kKindWordSize = 4;
inline constexpr int32_t kMinBlockSize = 512;
inline constexpr int32_t kMaxBlockSize = 65535;
// Block positions live in the low 28 bits of the kind word.
inline constexpr int32_t kBlockPositionLimit = int32_t{1} << 28;

inline uint32_t KindWord(BlockKind kind, int32_t block_position) {
    return (static_cast<uint32_t>(kind) << 28) | static_cast<uint32_t>(block_position);
}

inline BlockKind KindOfBlock(const uint8_t* block) {
    return static_cast<BlockKind>(GetU32(block) >> 28);
}

inline int32_t OwnPositionOfBlock(const uint8_t* block) {
    return static_cast<int32_t>(GetU32(block) & (kBlockPositionLimit - 1));
}

inline int32_t BlockPositionOf(int32_t position, int32_t block_size) {
    return position - position % block_size;
}

}  // namespace symstore
