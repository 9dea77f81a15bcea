/*
 * Makes a line and the one after it a single line by changing entries, not by moving one line's
 * text to the other. The first line's end is deleted unless it is to stay, the join is recorded
 * for undo, and then the next line's entry is merged, dropped or chained on. Which one depends on
 * whether the next line starts its block and whether it is empty there.
 */
#include "engine/storage/line_join.h"

#include "common/error_codes.h"
#include "engine/storage/block_layout.h"
#include "engine/storage/block_split_join.h"
#include "engine/storage/edit_notices.h"
#include "engine/storage/line_delete.h"
#include "engine/storage/line_pieces.h"
#include "engine/storage/line_walk.h"

namespace engine {

using namespace line_engine;

int hJoinLine(EditBuffer& b, const LinePosition& position, bool keep_line_end) {
    if (IsLineZero(b, position)) return kErrTopOfFile;
    LinePosition next = position;
    int rc = NextLine(b.cache, &next, b.store);
    // Failing to reach a next line ends the join before anything is changed.
    if (rc < 0) return rc;
    if (b.hooks != nullptr) b.hooks->LinesDeleted(next.line_number, 1);
    const int64_t full = FullLineLength(b, position);
    if (full < 0) return int(full);
    const int64_t eol_bytes = keep_line_end ? 0 : TrailingLineEndBytes(b, position, full);
    if (eol_bytes > 0) {
        rc = hDeleteLineText(b, position, full - eol_bytes, eol_bytes);
        if (rc < 0) return rc;
    } else {
        if (RecordsUndo(b))
            CheckUndoRecord(b, b.undo->FlagsSaved(position, CurrentLineInfo().flags));
        MarkLineFlag(b, position, kLineModified);
    }
    // The record holds the column of the seam: a line of 82 bytes that loses a 2-byte line end is
    // joined at 80.
    if (RecordsUndo(b)) CheckUndoRecord(b, b.undo->LinesJoined(position, full - eol_bytes));

    // The next line is found again: deleting the line end may have moved it.
    next = position;
    rc = NextLine(b.cache, &next, b.store);
    if (rc < 0) return rc;
    rc = LoadBlock(b, next.block);
    if (rc < 0) return rc;
    const int32_t nk = -next.line_index;
    const uint32_t next_flags = BlockImageOf(b, next.block).entry(nk).flags;
    UncountLineFlags(next_flags, b.store);
    if (nk > 0) {
        // Same block: the two entries become one; no text moves.
        AdjustPositions(b, -1, 0, -1, next, 1);
        BlockImage image = BlockImageOf(b, next.block);
        LineEntry before = image.entry(nk - 1);
        // The two pieces lie side by side in the text, so entries of 20 and 30 bytes become one of
        // 50.
        before.length += image.entry_length(nk);
        image.set_entry(nk - 1, before);
        RemoveEntry(b, next.block, nk);
        // A removed entry that was the block's continuing last one passes the flag on.
        SetLineCount(b, next.block);
        RecountImaginary(b, next.block);
        MarkBlockDirty(b, next.block);
    } else {
        const int32_t prev = BlockEntryOf(b, next.block).prev;
        BlockImage image = BlockImageOf(b, next.block);
        // An empty sole entry in a continuing block must stay, since the line goes on in the block
        // after it.
        if (image.entry_length(0) == 0 && (image.entry_count() > 1 || !image.continues())) {
            // An empty next line goes; positions on it join the line before, as in a join.
            RemovePiece(b, next.block, 0, next.block_base, next.line_number, 1);
        } else {
            AdjustPositions(b, -1, 0, -1, next, 2);
            rc = LoadBlock(b, prev);
            if (rc < 0) return rc;
            // The flag makes the last entry here and the next block's first one line: 10 entries
            // now count as 9 lines.
            BlockImageOf(b, prev).set_continues(true);
            SetLineCount(b, prev);
            RecountImaginary(b, prev);
            MarkBlockDirty(b, prev);
            rc = LoadBlock(b, next.block);
            if (rc < 0) return rc;
            RecountImaginary(b, next.block);
        }
        rc = hMaybeJoinBlocks(b, prev);
        if (rc < 0) return rc;
    }
    MarkBufferModified(b);
    return 0;
}

}  // namespace engine
