/*
 * Fills a block with as much of a line as fits and runs the rest on into further blocks, with one
 * loop serving both a rewritten piece and a new line. Each pass handles one block: it appends
 * bytes from the emitter, refreshes the block's counts, and links another block while the line is
 * unfinished. The blocks have to be made through LineBlocks beforehand, because a link that fails
 * inside the loop returns after the text has already changed.
 */
#include "engine/storage/line_writer.h"

#include <algorithm>

#include "engine/storage/edit_notices.h"
#include "engine/storage/line_pieces.h"

namespace engine {

namespace line_engine {

namespace {

// Appends `n` emitted bytes to entry k of `block`, which ends at the block's text end.
void AppendToPiece(EditBuffer& b, int32_t block, int32_t k, Emitter& emitter, int64_t n) {
    // The bytes go in at the end of the text, so entry k alone has to grow.
    const int64_t at = BlockEntryOf(b, block).byte_count;
    InsertBytes(b, block, at, n);
    emitter.Emit(BlockImageOf(b, block).text() + at, n);
    LineEntry e = BlockImageOf(b, block).entry(k);
    e.length += uint32_t(n);
    BlockImageOf(b, block).set_entry(k, e);
    b.store.size += n;
}

}  // namespace

int WriteLineAcrossBlocks(EditBuffer& b, int mode, int32_t block, int32_t k, int64_t base,
                          int64_t column, Emitter emitter, int32_t line_number, LineBlocks& blocks,
                          LinePosition* written, int32_t* last_block) {
    int rc = LoadBlock(b, block);
    if (rc < 0) return rc;
    // Saved because the loop overwrites this mark; the last block written takes it over, so what
    // followed the old piece still follows the line.
    const bool continued = BlockImageOf(b, block).continues();
    const int32_t piece_offset = PieceOffset(b, block, k);
    int64_t cut = 0;
    uint32_t line_flags = 0;
    if (mode == 0) {
        LineEntry e = BlockImageOf(b, block).entry(k);
        line_flags = e.flags;
        // For a piece of 30 bytes and column 10, cut is 20; writing 50 bytes then gives a net
        // change of 30 for AdjustPositions.
        cut = int64_t(e.length) - column;
        RemoveBytes(b, block, piece_offset + column, cut);
        SetEntryLength(b, block, k, uint32_t(column));
        b.store.size -= cut;
        *written = LinePosition{block, piece_offset, -k, base, line_number};
    }
    const int64_t total = emitter.left();
    const int32_t area = AreaSize(b);
    int32_t current = block;
    int64_t current_base = base;
    int32_t entry = mode == 0 ? k : -1;  // the line's piece in the current block
    bool started = mode == 0;
    for (;;) {
        BlockImage image = BlockImageOf(b, current);
        const int64_t used = UsedSpace(b, current);
        const uint8_t shift = image.attribute_shift();
        int64_t room = area - used - (entry < 0 ? kLineEntrySize : 0);
        // A line with bytes needs room beyond its entry, while an empty one fits when the room is
        // exactly 0.
        if (entry < 0 && (room > 0 || (room == 0 && emitter.left() == 0))) {
            // The new line starts here.
            const int32_t count = image.entry_count();
            InsertEntry(b, current, count, LineEntry{kLineNewFlags, 0, 0});
            entry = count;
            *written = LinePosition{current, int32_t(BlockEntryOf(b, current).byte_count), -entry,
                                    current_base, line_number};
            started = true;
        }
        if (entry >= 0 && room > 0) {
            // A text byte takes 1 << shift bytes of space, so with shift 1 a room of 101 takes 50
            // bytes.
            int64_t take = std::min(room >> shift, emitter.left());
            if (take > 0) AppendToPiece(b, current, entry, emitter, take);
        }
        MarkBlockDirty(b, current);
        if (entry >= 0 && emitter.left() == 0) {
            image.set_continues(continued);
            SetLineCount(b, current);
            RecountImaginary(b, current);
            break;
        }
        // A block passed over before the line starts holds none of it and keeps its mark.
        if (entry >= 0) image.set_continues(true);
        SetLineCount(b, current);
        RecountImaginary(b, current);
        const int64_t next_base = current_base + BlockEntryOf(b, current).byte_count;
        const int32_t added = blocks.LinkNext(current);
        if (added < 0) return added;
        current = added;
        current_base = next_base;
        if (started) {
            InsertEntry(b, current, 0, LineEntry{line_flags & kLineImaginary, 0, 0});
            entry = 0;
        } else {
            entry = -1;
        }
    }
    *last_block = current;
    AdjustPositions(b, mode == 1 ? 1 : 0, total - cut, -1, *written, 0);
    MarkBufferModified(b);
    return 0;
}

}  // namespace line_engine

}  // namespace engine
