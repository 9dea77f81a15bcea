// Copying a range of lines a block at a time: each source block's stretch of the range becomes
// a new block of the destination, its text and line table copied at once.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

namespace line_engine {

// Copies the source lines from `first` to `last` after the destination's line block by block:
// each source block's stretch of the range (whole blocks in the middle, part of the first and
// the last) becomes a new block, with its text and line table copied at once, and the new
// blocks are linked in behind the destination line (its block is split after it first). The
// range is copied completely before the destination changes, so the source may be the
// destination's own buffer, the destination line anywhere, even inside the range; and a copy
// that fails for want of a block leaves the destination as it was. Line ends are copied as
// they are. The block the copies follow goes to `*front` (for joining); the destination ends
// on the last copied line. 0 or an error.
int CopyRangeBlocks(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
                    const LinePosition& first, const LinePosition& last, int32_t* copied_lines,
                    int32_t* front);

}  // namespace line_engine

}  // namespace engine
