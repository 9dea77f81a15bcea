// Splitting a block in two and joining neighbouring blocks that fit into one. Positions move
// through the buffer's hooks before the layout changes.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

namespace line_engine {

// Moves the entries from `first` on (and their text) into a new block after `index`. With
// `inside`, entry `first` keeps its first `cut` bytes (possibly none) as a continuing last piece
// and the rest of it starts the new block. Nothing when there is nothing to move.
int SplitBlockAt(EditBuffer& b, int32_t index, int32_t first, int32_t cut, bool inside = false);

// Merges block `index` with the next one when both fit into one block (never while an
// EditBatch of the edit is open). 0 or an error.
int hMaybeJoinBlocks(EditBuffer& b, int32_t index);

// hMaybeJoinBlocks, also rebasing `keep` (a position outside the hooks' reach) when it stands
// in the absorbed block. 1 when the blocks were merged.
int JoinWithNextBlock(EditBuffer& b, int32_t index, LinePosition* keep);

// After bytes or lines went: the block may now fit together with a neighbour.
void MergeWithNeighbours(EditBuffer& b, int32_t block, LinePosition* keep);

}  // namespace line_engine

}  // namespace engine
