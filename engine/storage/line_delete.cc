/*
 * Deletes text within a line and whole lines from a buffer's chain of blocks, where a long line
 * lies as pieces in successive blocks. Text deletion locates the piece holding the column and
 * walks forward, shrinking pieces or dropping whole later ones while positions, byte counts and
 * the buffer size are kept in step. Line deletion records undo for the complete line, uses text
 * deletion to cut it down to its first piece, then removes that one entry and moves the caller's
 * position. Blocks are loaded again after calls that may have evicted them.
 */
#include "engine/storage/line_delete.h"

#include <algorithm>

#include "common/error_codes.h"
#include "engine/storage/block_layout.h"
#include "engine/storage/block_split_join.h"
#include "engine/storage/edit_notices.h"
#include "engine/storage/line_pieces.h"
#include "engine/storage/line_walk.h"

namespace engine {

using namespace line_engine;

namespace {

// Deletes every byte after the line's first piece (undo off).
int TrimLineToFirstPiece(EditBuffer& b, const LinePosition& position) {
    int rc = LoadBlock(b, position.block);
    if (rc < 0) return rc;
    BlockImage image = BlockImageOf(b, position.block);
    const int32_t k = -position.line_index;
    // Only a block's last entry can go on into the next block, so in every other case the line is
    // already a single piece.
    if (k != image.entry_count() - 1 || !image.continues()) return 0;
    const int64_t first = image.entry_length(k);
    const int64_t full = FullLineLength(b, position);  // (may evict the block)
    if (full < 0) return int(full);
    // hdeleteline has already recorded the whole line, so this inner deletion must not be recorded
    // a second time.
    UndoPause pause(b);
    EditBatch batch(b);  // the line's block must stay where it is
    return hDeleteLineText(b, position, first, full - first);
}

}  // namespace

int hDeleteLineText(EditBuffer& b, const LinePosition& position, int64_t column, int64_t count) {
    if (IsLineZero(b, position)) return kErrTopOfFile;
    NoteModifiedRange(b, position, -count);
    const int64_t full = FullLineLength(b, position);
    if (full < 0) return int(full);
    if (column < 0 || count <= 0 || column + count > full) return 0;
    if (RecordsUndo(b)) {
        // The flags come from the length query just made, and both records are written while the
        // bytes are still in place.
        const uint32_t flags = CurrentLineInfo().flags;
        CheckUndoRecord(b, b.undo->AttributesSaved(position, column, count));
        CheckUndoRecord(b, b.undo->TextReplaced(position, full, column + 1, 0, count, flags));
    }
    MarkLineFlag(b, position, kLineModified);
    Piece p;
    // With at_end false, a column on a piece boundary gives the start of the later piece, where
    // there are bytes to delete.
    int rc = LocateColumn(b, position, column, false, &p);
    if (rc < 0) return rc;
    int64_t remaining = count;
    // The piece the caller's position names keeps its entry even when emptied; only later pieces
    // may be removed whole.
    bool first_piece = p.block == position.block && p.k == -position.line_index;
    while (remaining > 0) {
        rc = LoadBlock(b, p.block);
        if (rc < 0) return rc;
        // For pieces of 100, 400 and 50 bytes, deleting 470 from column 60 takes 40 from the
        // first, all 400 of the second and 30 of the third.
        const int64_t take = std::min<int64_t>(remaining, p.length - p.column);
        const bool whole_tail = !first_piece && p.column == 0 && take == p.length;
        const int32_t next = BlockEntryOf(b, p.block).next;
        const int64_t next_base = p.base + BlockEntryOf(b, p.block).byte_count;
        const bool was_last = p.last;
        if (whole_tail) {
            // A whole later piece: a block holding only it goes; otherwise the entry goes, and
            // when it was the line's last piece the block before stops continuing.
            const int32_t prev = BlockEntryOf(b, p.block).prev;
            // A later piece that is not the line's last is alone in its block, so no entry behind
            // it shifts and the adjustment carries bytes only.
            if (BlockImageOf(b, p.block).entry_count() == 1 && !was_last) {
                LinePosition edit_point{p.block, 0, 0, p.base, kNoRenumber};
                AdjustPositions(b, 0, -take, -1, edit_point, 0);
                b.store.size -= take;
                RemoveBytes(b, p.block, 0, take);
                RemoveEntry(b, p.block, 0);
                UnlinkBlock(b, p.block);
            } else {
                RemovePiece(b, p.block, 0, p.base, kNoRenumber);
                if (was_last) {
                    rc = LoadBlock(b, prev);
                    if (rc < 0) return rc;
                    // Left set, the flag would run this line into whatever starts the next block.
                    // The line now ends here, so the block's line counts are taken again.
                    BlockImageOf(b, prev).set_continues(false);
                    SetLineCount(b, prev);
                    RecountImaginary(b, prev);
                    MarkBlockDirty(b, prev);
                }
            }
            remaining -= take;
            if (was_last) break;
            // The next piece now follows in the block after the removed one (or in it).
            int32_t block = BlockEntryOf(b, prev).next;
            int64_t base = p.base;
            if (block < 0) break;
            rc = LoadBlock(b, block);
            if (rc < 0) return rc;
            BlockImage image = BlockImageOf(b, block);
            p = {block,
                 0,
                 0,
                 base,
                 int32_t(image.entry_length(0)),
                 0,
                 image.entry_count() != 1 || !image.continues()};
            continue;
        }
        if (take > 0) {
            LinePosition edit_point =
                PositionOf(p, first_piece ? position.line_number : kNoRenumber);
            // Positions are adjusted before the block changes, since the adjuster may read lines.
            AdjustPositions(b, 0, -take, -1, edit_point, 0);
            RemoveBytes(b, p.block, p.offset + p.column, take);
            SetEntryLength(b, p.block, p.k, uint32_t(p.length - take));
            if (BlockImageOf(b, p.block).entry(p.k).flags & kLineImaginary) {
                BlockEntryOf(b, p.block).imaginary_bytes -= uint32_t(take);
            }
            b.store.size -= take;
            MarkBlockDirty(b, p.block);
            remaining -= take;
        }
        if (remaining == 0 || was_last) {
            // The caller's line must stay where its position names it.
            if (p.block != position.block)
                MergeWithNeighbours(b, p.block, nullptr);
            else
                JoinWithNextBlock(b, p.block, nullptr);
            break;
        }
        rc = LoadBlock(b, next);
        if (rc < 0) return rc;
        BlockImage image = BlockImageOf(b, next);
        // next_base was taken before the removal: a block at 1000 with 600 bytes gives 1600, and
        // after 40 bytes go the next one starts at 1560.
        p = {next,
             0,
             0,
             next_base - take,
             int32_t(image.entry_length(0)),
             0,
             image.entry_count() != 1 || !image.continues()};
        first_piece = false;
    }
    MarkBufferModified(b);
    return 0;
}

int hdeleteline(EditBuffer& b, LinePosition* position) {
    if (IsLineZero(b, *position)) return kErrTopOfFile;
    if (b.hooks != nullptr) b.hooks->LinesDeleted(position->line_number, 1);
    if (RecordsUndo(b)) {
        // Undo needs the line with all its pieces, so it is recorded before the trim.
        const int64_t full = FullLineLength(b, *position);
        if (full < 0) return int(full);
        CheckUndoRecord(b, b.undo->AttributesSaved(*position, 0, full));
        CheckUndoRecord(b, b.undo->LineDeleted(*position));
    }
    int rc = TrimLineToFirstPiece(b, *position);
    if (rc < 0) return rc;
    const LinePosition line = *position;
    rc = LoadBlock(b, line.block);
    if (rc < 0) return rc;
    const int32_t k = -line.line_index;
    const bool last_entry = k == BlockImageOf(b, line.block).entry_count() - 1;
    const uint32_t length = BlockImageOf(b, line.block).entry_length(k);
    const uint32_t flags = BlockImageOf(b, line.block).entry(k).flags;
    int result = 0;
    // A working copy, so that an error return leaves the caller's position unchanged.
    LinePosition after = *position;
    // When the entry is not the last, the following one slides into its index and the position
    // already names the next line.
    if (last_entry) {
        // The position leaves the line first: to the next line, or the line before at the end.
        rc = NextLine(b.cache, &after, b.store);
        if (rc == kErrBottomOfFile) {
            after = *position;
            rc = PrevLine(b.cache, &after, b.store);
            if (rc < 0) return rc;
            result = kErrBottomOfFile;
        } else if (rc < 0) {
            return rc;
        } else {
            // The next line takes the deleted line's number, and its block starts earlier:
            // deleting 80 bytes moves a base of 5000 to 4920.
            after.line_number = position->line_number;
            after.block_base -= length;
        }
    }
    UncountLineFlags(flags, b.store);
    // Stepping to the neighbouring line may have evicted this block.
    rc = LoadBlock(b, line.block);
    if (rc < 0) return rc;
    // Read now, because RemovePiece frees the block when its last entry goes. The block before is
    // then the one to try joining with its new successor, and passing the working position lets a
    // join rebase it.
    const int32_t neighbour = BlockEntryOf(b, line.block).prev;
    if (!RemovePiece(b, line.block, k, line.block_base, line.line_number)) {
        MergeWithNeighbours(b, line.block, &after);
    } else if (neighbour >= 0) {
        MergeWithNeighbours(b, neighbour, &after);
    }
    *position = after;
    MarkBufferModified(b);
    return result;
}

}  // namespace engine
