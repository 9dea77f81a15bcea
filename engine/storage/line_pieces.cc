/*
 * Finds the block entry that holds a column of a line and makes small changes to entries.
 * LocateColumn follows a line from its first piece through the blocks, adding up piece lengths,
 * and LocateLastPiece reuses it. RemovePiece takes out one entry and keeps positions, buffer size
 * and block figures in step.
 */
#include "engine/storage/line_pieces.h"

#include "engine/storage/block_layout.h"
#include "engine/storage/edit_notices.h"
#include "engine/storage/read_cursor.h"

namespace engine {

namespace line_engine {

int LocateColumn(EditBuffer& b, const LinePosition& position, int64_t column, bool at_end,
                 Piece* out) {
    int32_t block = position.block;
    int32_t k = -position.line_index;
    int32_t offset = position.line_offset;
    int64_t base = position.block_base;
    int64_t counted = 0;
    for (;;) {
        int rc = LoadBlock(b, block);
        if (rc < 0) return rc;
        BlockImage image = BlockImageOf(b, block);
        const int32_t length = int32_t(image.entry_length(k));
        const bool last = k != image.entry_count() - 1 || !image.continues();
        // For pieces of 10 bytes, column 10 is column 0 of the second piece, or with `at_end`
        // column 10 of the first. On the last piece the column may exceed the length, so callers
        // must check it.
        if (column < counted + length || (at_end && column == counted + length) || last) {
            *out = {block, k, offset, base, length, column - counted, last};
            return 0;
        }
        counted += length;
        base += BlockEntryOf(b, block).byte_count;
        block = BlockEntryOf(b, block).next;
        // Blocks holding only a middle piece that the column lies beyond are passed by their
        // counts, unread: a column far along a long line costs no walk through its text.
        for (;;) {
            const BlockEntry& e = BlockEntryOf(b, block);
            // An unsplit block has no usable line count, so it has to be loaded rather than
            // passed.
            if (e.unsplit() || e.line_count() != 0 || e.next < 0) break;
            const int64_t end = counted + e.byte_count;
            if (column < end || (at_end && column == end)) break;
            counted = end;
            base += e.byte_count;
            block = e.next;
        }
        // A continued line resumes as the first entry of the next block.
        k = 0;
        offset = 0;
    }
}

int LocateLastPiece(EditBuffer& b, const LinePosition& position, Piece* out) {
    // The column lies beyond any line, so the walk stops at the last piece; the `column` it
    // returns is no usable place.
    return LocateColumn(b, position, INT64_MAX / 2, false, out);
}

void MarkLineFlag(EditBuffer& b, const LinePosition& position, uint32_t flag) {
    if (LoadBlock(b, position.block) < 0) return;
    BlockImage image = BlockImageOf(b, position.block);
    LineEntry e = image.entry(-position.line_index);
    e.flags |= flag;
    image.set_entry(-position.line_index, e);
    MarkBlockDirty(b, position.block);
}

int64_t TrailingLineEndBytes(EditBuffer& b, const LinePosition& position, int64_t full) {
    if (b.store.record_length > 0 || full <= 0 ||
        GetLineCharAt(b.cache, full - 1, position, b.store) != b.store.last_line_end) {
        return 0;
    }
    // With a two-byte line end, a lone final byte still counts as 1: "ab" plus both bytes gives 2,
    // "ab" plus just the last gives 1.
    if (b.store.line_end_length() == 2 && full > 1 &&
        GetLineCharAt(b.cache, full - 2, position, b.store) == b.store.first_line_end) {
        return 2;
    }
    return 1;
}

bool RemovePiece(EditBuffer& b, int32_t block, int32_t k, int64_t base, int32_t line_number,
                 int mode) {
    const int32_t offset = PieceOffset(b, block, k);
    const uint32_t length = BlockImageOf(b, block).entry_length(k);
    // Built before anything is removed, since offset and length come from the entry itself. The
    // block is not loaded here, so the caller must have done that.
    LinePosition edit_point{block, offset, -k, base, line_number};
    AdjustPositions(b, -1, -int64_t(length), -1, edit_point, mode);
    RemoveBytes(b, block, offset, length);
    RemoveEntry(b, block, k);
    b.store.size -= length;
    MarkBlockDirty(b, block);
    if (BlockImageOf(b, block).entry_count() == 0) {
        UnlinkBlock(b, block);
        return true;
    }
    // Recounted after the entry is gone, because number and offset searches rely on these figures.
    // An emptied block has left the chain by now and must not be used again.
    SetLineCount(b, block);
    RecountImaginary(b, block);
    return false;
}

}  // namespace line_engine

}  // namespace engine
