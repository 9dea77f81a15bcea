#include "engine/storage/block_split_join.h"

#include <cstring>

#include "engine/storage/block_layout.h"
#include "engine/storage/edit_notices.h"
#include "engine/storage/line_index.h"

namespace engine {

namespace line_engine {

namespace {

// Offset of the block's first byte (line 0's byte is -1). Blocks the line index covers are
// found without a walk; others are summed along the chain, as a split on a huge buffer past
// its first unread chunk still needs.
int64_t BlockBase(EditBuffer& b, int32_t index) {
    int64_t lines_before = 0, bytes_before = 0;
    if (RefreshedLineIndex(b.cache, b.store).Before(b.cache, index, &lines_before, &bytes_before)) {
        return bytes_before - 1;
    }
    int64_t base = -1;
    for (int32_t i = b.store.first_block; i != index; i = BlockEntryOf(b, i).next)
        base += BlockEntryOf(b, i).byte_count;
    return base;
}

}  // namespace

int SplitBlockAt(EditBuffer& b, int32_t index, int32_t first, int32_t cut, bool inside) {
    int rc = LoadBlock(b, index);
    if (rc < 0) return rc;
    const int32_t count = BlockImageOf(b, index).entry_count();
    if (first >= count) return 0;
    if (cut > 0) inside = true;
    const uint8_t shift = BlockImageOf(b, index).attribute_shift();
    const int32_t first_offset = PieceOffset(b, index, first);
    const int64_t move_from = first_offset + cut;  // text offset where the moved bytes start
    const int64_t block_base = BlockBase(b, index);
    const int32_t first_length = int32_t(BlockImageOf(b, index).entry_length(first));
    int32_t added = NewBlockAfter(b, index, shift);
    if (added < 0) return added;
    // The positions move before the table changes (the adjuster may read lines).
    if (!inside) {
        LinePosition edit_point{index, first_offset, -first, block_base, kNoRenumber};
        AdjustPositions(b, 0, 0, added, edit_point, 0);
    } else {
        LinePosition edit_point{index, first_offset + first_length, -(first + 1), block_base,
                                kNoRenumber};
        AdjustPositions(b, 1, -(first_length - cut), added, edit_point, 0);
    }
    rc = LoadBothBlocks(b, added, index);
    if (rc < 0) return rc;

    BlockImage from = BlockImageOf(b, index);
    BlockImage to = BlockImageOf(b, added);
    const int64_t bc = BlockEntryOf(b, index).byte_count;
    const int64_t moved = bc - move_from;

    // Text and attribute bytes.
    CopyBytes(to.text(), from.text() + move_from, size_t(moved));
    if (shift != 0) CopyBytes(to.text() + moved, from.text() + bc + move_from, size_t(moved));
    // Entries: with a cut, entry `first` is shared.
    int32_t j = 0;
    if (inside) {
        LineEntry e = from.entry(first);
        LineEntry tail = e;
        tail.length = e.length - uint32_t(cut);
        to.set_entry(j++, tail);
    }
    for (int32_t i = first + (inside ? 1 : 0); i < count; ++i) to.set_entry(j++, from.entry(i));
    to.set_entry_count(j);
    to.set_continues(from.continues());
    BlockEntryOf(b, added).byte_count = uint32_t(moved);

    // What stays.
    if (shift != 0) MoveBytes(from.text() + move_from, from.text() + bc, size_t(move_from));
    BlockEntryOf(b, index).byte_count = uint32_t(move_from);
    if (inside) {
        SetEntryLength(b, index, first, uint32_t(cut));
        from.set_entry_count(first + 1);
        from.set_continues(true);
    } else {
        from.set_entry_count(first);
        from.set_continues(false);
    }
    SetLineCount(b, index);
    SetLineCount(b, added);
    RecountImaginary(b, index);
    RecountImaginary(b, added);
    MarkBlockDirty(b, index);
    MarkBlockDirty(b, added);
    return 0;
}

int JoinWithNextBlock(EditBuffer& b, int32_t index, LinePosition* keep) {
    if (b.batch_depth > 0 || index < 0) return 0;
    const int32_t next = BlockEntryOf(b, index).next;
    if (next < 0) return 0;
    // The joined block needs room for both texts whatever else it holds: when their byte counts
    // alone (known for unread chunks too) fill an area, neither block is read to find out.
    if (int64_t(BlockEntryOf(b, index).byte_count) + BlockEntryOf(b, next).byte_count >=
        AreaSize(b))
        return 0;
    int rc = LoadBothBlocks(b, index, next);
    if (rc < 0) return rc;
    BlockImage a = BlockImageOf(b, index);
    BlockImage n = BlockImageOf(b, next);
    if (!BlockEntryOf(b, index).resident() || !BlockEntryOf(b, next).resident()) return 0;
    const uint8_t shift = (a.attribute_shift() | n.attribute_shift()) ? 1 : 0;
    const int64_t bc_a = BlockEntryOf(b, index).byte_count;
    const int64_t bc_n = BlockEntryOf(b, next).byte_count;
    const int32_t count_a = a.entry_count();
    const int32_t count_n = n.entry_count();
    const bool merge_piece = a.continues() && count_a > 0 && count_n > 0;
    const int32_t entries = count_a + count_n - (merge_piece ? 1 : 0);
    if (int64_t(entries) * kLineEntrySize + ((bc_a + bc_n) << shift) >= AreaSize(b)) return 0;

    const int32_t line_shift = merge_piece ? count_a - 1 : count_a;
    if (b.hooks != nullptr) b.hooks->RebaseBlockPositions(line_shift, int32_t(bc_a), index, next);
    if (keep != nullptr && keep->block == next) {
        keep->block = index;
        keep->line_index -= line_shift;
        keep->line_offset += int32_t(bc_a);
        keep->block_base -= bc_a;
    }
    uint8_t* t = a.text();
    if (shift != 0) {
        // a's attribute bytes move behind the joined text; n's (or zeros) follow them.
        if (a.attribute_shift() != 0) {
            MoveBytes(t + bc_a + bc_n, t + bc_a, size_t(bc_a));
        } else {
            std::memset(t + bc_a + bc_n, 0, size_t(bc_a));
        }
        if (n.attribute_shift() != 0) {
            CopyBytes(t + 2 * bc_a + bc_n, n.text() + bc_n, size_t(bc_n));
        } else {
            std::memset(t + 2 * bc_a + bc_n, 0, size_t(bc_n));
        }
    }
    CopyBytes(t + bc_a, n.text(), size_t(bc_n));
    int32_t j = count_a;
    int32_t i = 0;
    if (merge_piece) {
        LineEntry last = a.entry(count_a - 1);
        last.length += n.entry_length(0);
        a.set_entry(count_a - 1, last);
        i = 1;
    }
    a.set_entry_count(entries);
    for (; i < count_n; ++i) a.set_entry(j++, n.entry(i));
    a.set_continues(n.continues());
    a.set_attribute_shift(shift);
    BlockEntryOf(b, index).byte_count = uint32_t(bc_a + bc_n);
    SetLineCount(b, index);
    RecountImaginary(b, index);
    MarkBlockDirty(b, index);
    UnlinkBlock(b, next);
    return 1;
}

void MergeWithNeighbours(EditBuffer& b, int32_t block, LinePosition* keep) {
    const int32_t prev = BlockEntryOf(b, block).prev;
    if (prev >= 0 && JoinWithNextBlock(b, prev, keep) == 1) block = prev;
    JoinWithNextBlock(b, block, keep);
}

int hMaybeJoinBlocks(EditBuffer& b, int32_t index) {
    int rc = JoinWithNextBlock(b, index, nullptr);
    return rc < 0 ? rc : 0;
}

}  // namespace line_engine

}  // namespace engine
