/*
 * Rewrites the flags or the old line number kept in a line's entry; no text moves. Both edits read
 * the entry, hand the old value to the undo recorder, load the block again and only then store the
 * entry and mark the block dirty. A flag change also moves the store's flag counters, and a change
 * of the imaginary mark is carried along the line through its blocks.
 */
#include "engine/storage/line_flag_edit.h"

#include "engine/storage/block_layout.h"
#include "engine/storage/edit_notices.h"

namespace engine {

using namespace line_engine;

int SetLineFlagBits(EditBuffer& b, const LinePosition& position, uint32_t value, uint32_t or_mask,
                    uint32_t and_not_mask) {
    int rc = LoadBlock(b, position.block);
    if (rc < 0) return rc;
    const int32_t k = -position.line_index;
    LineEntry e = BlockImageOf(b, position.block).entry(k);
    const uint32_t old = e.flags & kLineFlagsMask;
    uint32_t flags = value;
    if (or_mask != 0)
        flags = (old | or_mask) & ~and_not_mask;
    else if (and_not_mask != 0)
        flags = old & ~and_not_mask;
    flags &= kLineFlagsMask;
    // An unchanged value leaves no undo record and no dirty block.
    if (flags == old) return 0;
    if (RecordsUndo(b))
        CheckUndoRecord(b, b.undo->FlagsSaved(position, old));  // the flags change anyway
    rc = LoadBlock(b, position.block);
    if (rc < 0) return rc;
    e.flags = (e.flags & ~kLineFlagsMask) | flags;
    BlockImageOf(b, position.block).set_entry(k, e);
    MarkBlockDirty(b, position.block);
    UncountLineFlags(old, b.store);
    CountLineFlags(flags, b.store);
    if ((old ^ flags) & kLineImaginary) {
        // Every piece carries the mark.
        int32_t block = position.block;
        int32_t j = k;
        for (;;) {
            BlockImage image = BlockImageOf(b, block);
            LineEntry piece = image.entry(j);
            piece.flags = (piece.flags & ~kLineImaginary) | (flags & kLineImaginary);
            image.set_entry(j, piece);
            RecountImaginary(b, block);
            MarkBlockDirty(b, block);
            // The line goes on only when this piece is its block's last entry and the block
            // continues; the next piece is then entry 0 of the next block.
            if (j != image.entry_count() - 1 || !image.continues()) break;
            block = BlockEntryOf(b, block).next;
            rc = LoadBlock(b, block);
            if (rc < 0) return rc;
            j = 0;
        }
        if (b.hooks != nullptr)
            b.hooks->NoteModifiedRange(position.block_base + position.line_offset, 0);
    }
    return 0;
}

void SetOldLineNumber(EditBuffer& b, const LinePosition& position, uint32_t number) {
    if (LoadBlock(b, position.block) < 0) return;
    const int32_t k = -position.line_index;
    LineEntry e = BlockImageOf(b, position.block).entry(k);
    const uint32_t old = OldLineNumberOf(e.flags, e.old_high);
    number &= 0x1FFFFFF;
    if (old == number) return;
    // Unlike the flags, the number stays as it was when the old one cannot be recorded.
    if (RecordsUndo(b) && b.undo->OldNumberSaved(position, old) < 0) return;
    if (LoadBlock(b, position.block) < 0) return;
    // The low 9 bits sit above the 23 flag bits, the other 16 in old_high: 1000 is stored as 488
    // and 1.
    e.flags = (e.flags & kLineFlagsMask) | (number << 23);
    e.old_high = uint16_t(number >> 9);
    BlockImageOf(b, position.block).set_entry(k, e);
    MarkBlockDirty(b, position.block);
}

}  // namespace engine
