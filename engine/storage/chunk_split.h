// Splitting a freshly read chunk into lines.
//
// A chunk arrives as raw bytes in a block's text area. Splitting builds the line table at the
// end of the area without moving any text: text lines end after each last-line-end byte
// (memchr finds them); fixed records are cut every f bytes, phased by the chunk's file offset.
// A piece that reaches the chunk's end without a line end is the first piece of a line that
// goes on in the next block (the block "continues"), except in the buffer's last block.
//
// When a chunk has more short lines than its table can hold (the table would grow into text
// not yet split), the rest of the raw bytes moves to a new block linked after it, which is
// split in turn. Those blocks no longer match the source chunk, so they are marked dirty and
// will be spilled when evicted.
//
// With Ctrl-Z stopping on (CtrlZMode::kStopAt), the first Ctrl-Z ends the text: what stands
// before it becomes the last line and the mode becomes kFound.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class BlockCache;
struct TextStore;

// Splits the resident, unsplit block `index` (and any blocks the overflow needs). `file_offset`
// is the chunk's source offset (it gives the phase of records; -1 when not known). 0 or an
// error; on error the block that could not be finished is left unsplit, whole.
int SplitChunkIntoLines(BlockCache& cache, int32_t index, int64_t file_offset, TextStore& store);

// Sets the buffer's line ends from the first line end in `bytes`: LF gives LF LF, CR LF gives
// CR LF, a CR followed by anything else (or nothing) gives CR CR; none found keeps CR LF. Runs
// only for text lines and clears the pending flag in every case.
void DetectLineEnds(TextStore& store, const uint8_t* bytes, int64_t count);

}  // namespace engine
