#include "engine/storage/line_split.h"

#include <algorithm>

#include "common/error_codes.h"
#include "engine/storage/block_layout.h"
#include "engine/storage/block_split_join.h"
#include "engine/storage/edit_notices.h"
#include "engine/storage/line_insert.h"
#include "engine/storage/line_pieces.h"

namespace engine {

using namespace line_engine;

int hSplitLine(EditBuffer& b, const LinePosition& position, int64_t column, int mode) {
    if (IsLineZero(b, position)) return kErrTopOfFile;
    const int64_t length = QueryLineLength(b.cache, mode == 1, position, b.store);
    if (length < 0) return int(length);
    if (mode != 2) column = std::clamp<int64_t>(column, 0, length);
    if (mode == 2) mode = 0;
    // At column 0 the whole text moves to the new line, and its old line number goes with it;
    // decided before the line end is inserted, which moves the cut past it.
    const bool old_number_moves = column == 0;
    bool inserted_eol = false;
    if (mode == 0 && b.store.record_length == 0) {
        uint8_t eol[2] = {b.store.first_line_end, b.store.last_line_end};
        int64_t n = b.store.line_end_length();
        if (n == 1) eol[0] = b.store.last_line_end;
        int rc = hInsertLineText(b, position, column, eol, n, nullptr);
        if (rc < 0) return rc;
        column += n;
        inserted_eol = true;
    }
    if (!inserted_eol) {
        if (RecordsUndo(b)) {
            int64_t flags = QueryLineFlags(b.cache, position, b.store);
            if (flags >= 0) CheckUndoRecord(b, b.undo->FlagsSaved(position, uint32_t(flags)));
        }
        MarkLineFlag(b, position, kLineModified);
    }
    Piece p;
    int rc = LocateColumn(b, position, column, true, &p);
    if (rc < 0) return rc;
    if (RecordsUndo(b)) CheckUndoRecord(b, b.undo->LineSplit(position, column));

    // The new line's entry follows the piece holding the column; a full block is split first.
    if (UsedSpace(b, p.block) + kLineEntrySize > AreaSize(b)) {
        rc = SplitBlockAt(b, p.block, p.k + 1, 0);
        if (rc < 0) return rc;
        rc = LoadBlock(b, p.block);
        if (rc < 0) return rc;
    }
    const int32_t new_line =
        position.line_number >= 0 ? position.line_number + 1 : position.line_number;
    if (UsedSpace(b, p.block) + kLineEntrySize <= AreaSize(b)) {
        LinePosition edit_point{p.block, p.offset + int32_t(p.column), -(p.k + 1), p.base,
                                new_line};
        AdjustPositions(b, 1, 0, -1, edit_point, 0);
        BlockImage image = BlockImageOf(b, p.block);
        LineEntry piece = image.entry(p.k);
        LineEntry rest{kLineNewFlags, uint32_t(p.length - p.column), 0};
        if (old_number_moves) {
            // The old line number goes with the text to the new line.
            rest.flags |= piece.flags & ~kLineFlagsMask;
            rest.old_high = piece.old_high;
            piece.flags &= kLineFlagsMask;
            piece.old_high = 0;
        }
        piece.length = uint32_t(p.column);
        image.set_entry(p.k, piece);
        InsertEntry(b, p.block, p.k + 1, rest);
        SetLineCount(b, p.block);
        RecountImaginary(b, p.block);
        MarkBlockDirty(b, p.block);
    } else {
        // A block full of text: cut it at the column; the rest starts the new block and, no
        // longer continued, is a line of its own.
        rc = SplitBlockAt(b, p.block, p.k, int32_t(p.column), true);
        if (rc < 0) return rc;
        const int32_t added = BlockEntryOf(b, p.block).next;
        rc = LoadBothBlocks(b, p.block, added);
        if (rc < 0) return rc;
        // Only line numbers change: the edit point lies past the new block's entries.
        LinePosition edit_point{added, int32_t(BlockEntryOf(b, added).byte_count),
                                -BlockImageOf(b, added).entry_count(),
                                p.base + BlockEntryOf(b, p.block).byte_count, new_line};
        AdjustPositions(b, 1, 0, -1, edit_point, 0);
        rc = LoadBothBlocks(b, p.block, added);
        if (rc < 0) return rc;
        BlockImageOf(b, p.block).set_continues(false);
        SetLineCount(b, p.block);
        SetLineCount(b, added);
        // The cut piece's old line number went to both parts; one line keeps it.
        LineEntry rest = BlockImageOf(b, added).entry(0);
        rest.flags = (rest.flags & ~kLineFlagsMask) | kLineNewFlags;
        LineEntry piece = BlockImageOf(b, p.block).entry(p.k);
        if (old_number_moves) {
            piece.flags &= kLineFlagsMask;
            piece.old_high = 0;
        } else {
            rest.flags &= kLineFlagsMask;
            rest.old_high = 0;
        }
        BlockImageOf(b, p.block).set_entry(p.k, piece);
        BlockImageOf(b, added).set_entry(0, rest);
        RecountImaginary(b, p.block);
        RecountImaginary(b, added);
        MarkBlockDirty(b, p.block);
        MarkBlockDirty(b, added);
    }
    MarkBufferModified(b);
    return 0;
}

}  // namespace engine
