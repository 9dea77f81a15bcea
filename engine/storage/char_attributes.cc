/*
 * Writes and reads one attribute byte per character of a line, stored in the same block as the
 * text. A block either has no such bytes or holds an array as long as its text, directly behind
 * it, and the attribute shift tells which. Both directions walk the line piece by piece, since it
 * may run through several blocks, and use the same offset in text and array. Writing adds the
 * array on demand, splitting a block that is too full for it; reading changes no block.
 */
#include "engine/storage/char_attributes.h"

#include <algorithm>
#include <cstring>

#include "common/error_codes.h"
#include "engine/storage/block_layout.h"
#include "engine/storage/block_split_join.h"
#include "engine/storage/edit_notices.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_pieces.h"

namespace engine {

using namespace line_engine;

namespace {

// Splits a block about its middle so that an attribute array fits.
int SplitBlockForAttributes(EditBuffer& b, int32_t index) {
    BlockImage image = BlockImageOf(b, index);
    const int32_t count = image.entry_count();
    // Half of text and line table together, so that many short lines weigh as much as a few long
    // ones.
    const int64_t target =
        (int64_t(BlockEntryOf(b, index).byte_count) + count * kLineEntrySize) / 2;
    int64_t sum = 0;
    int32_t k = 0;
    for (; k < count - 1; ++k) {
        const int64_t length = image.entry_length(k);
        // An entry of one byte cannot be cut in two, so the walk passes it even at the target.
        if (sum + length + kLineEntrySize >= target && length > 1) break;
        sum += length + kLineEntrySize;
    }
    const int64_t length = image.entry_length(k);
    // A lone entry this short gives index 1, which equals the entry count, and SplitBlockAt then
    // does nothing.
    if (length <= 1) return SplitBlockAt(b, index, std::max(k, 1), 0);
    // Both halves keep at least one byte of the entry. With 104 left to the target and 500 bytes
    // in the entry, 100 stay and 400 move.
    int64_t keep = std::clamp<int64_t>(target - sum - 4, 1, length - 1);
    return SplitBlockAt(b, index, k, int32_t(keep), true);
}

}  // namespace

int SetCharAttributes(EditBuffer& b, const LinePosition& position, const uint8_t* values,
                      int64_t count, int64_t column, LineFill* fill) {
    const int64_t full = FullLineLength(b, position);
    if (full < 0) return int(full);
    if (column < 0 || column >= full || count == 0) return 0;
    const bool repeat = count < 0;
    // The range is cut at the line's end: 5 bytes from column 7 of a 10-byte line become 3.
    int64_t remaining = std::min(repeat ? -count : count, full - column);
    if (RecordsUndo(b)) CheckUndoRecord(b, b.undo->AttributesSaved(position, column, remaining));
    // A split can move the line to another block, and the caller's position is not among
    // those the line engine moves: work on a copy that is found again by its line number.
    LinePosition where = position;
    int64_t done = 0;
    while (remaining > 0) {
        Piece p;
        int rc = LocateColumn(b, where, column + done, false, &p);
        if (rc < 0) return rc;
        for (int tries = 0; tries < 2 && BlockImageOf(b, p.block).attribute_shift() == 0; ++tries) {
            // Text counts twice, once for its attributes. At data size 8192 the area is 11668
            // bytes, so 8192 bytes of text need 16384 and force a split.
            const int64_t need = int64_t(BlockImageOf(b, p.block).entry_count()) * kLineEntrySize +
                                 2 * int64_t(BlockEntryOf(b, p.block).byte_count);
            // The number must be taken before the split, while the position still holds; GotoLine
            // then finds the line again, and the piece is located anew.
            if (need <= AreaSize(b)) break;
            where.line_number = -1;  // unknown: counted afresh
            rc = ComputeLineNumber(b.cache, &where, b.store, LineNumberMode::kRead, nullptr);
            if (rc < 0) return rc;
            const int32_t line = where.line_number;
            rc = SplitBlockForAttributes(b, p.block);
            if (rc < 0) return rc;
            rc = GotoLine(b.cache, line, &where, b.store);
            if (rc < 0) return rc;
            rc = LocateColumn(b, where, column + done, false, &p);
            if (rc < 0) return rc;
        }
        BlockImage image = BlockImageOf(b, p.block);
        const int64_t bc = BlockEntryOf(b, p.block).byte_count;
        if (image.attribute_shift() == 0) {
            if (int64_t(image.entry_count()) * kLineEntrySize + 2 * bc > AreaSize(b)) {
                return kErrNotEnoughMemory;
            }
            // The array covers the whole block, so characters outside the range must start at
            // zero.
            std::memset(image.text() + bc, 0, size_t(bc));
            image.set_attribute_shift(1);
        }
        const int64_t take = std::min<int64_t>(remaining, p.length - p.column);
        // With 100 text bytes, a piece at offset 40 and column 5, this is byte 145.
        uint8_t* at = image.text() + bc + p.offset + p.column;
        // The fill is called once per piece, so it has to carry its own progress from call to
        // call.
        if (fill != nullptr)
            fill->fill(fill, at, take);
        else if (repeat)
            std::memset(at, values[0], size_t(take));
        else
            CopyBytes(at, values + done, size_t(take));
        MarkBlockDirty(b, p.block);
        done += take;
        remaining -= take;
    }
    return 0;
}

int GetCharAttributes(BlockCache& cache, TextStore& store, const LinePosition& position,
                      uint8_t* destination, int64_t count, int64_t column) {
    EditBuffer b{cache, store};
    int any = 0;
    int64_t done = 0;
    // Bytes past the line's end, or in blocks without attributes, keep this zero.
    std::memset(destination, 0, size_t(std::max<int64_t>(count, 0)));
    // Each piece after the first is looked for from where the piece before it ends, so a line
    // running through many blocks is walked once, not once per block.
    LinePosition from = position;
    int64_t from_column = column;
    while (done < count) {
        Piece p;
        int rc = LocateColumn(b, from, from_column, false, &p);
        if (rc < 0) return rc;
        if (p.column >= p.length) break;
        const int64_t take = std::min<int64_t>(count - done, p.length - p.column);
        BlockImage image = BlockImageOf(b, p.block);
        const int64_t bc = BlockEntryOf(b, p.block).byte_count;
        if (image.attribute_shift() != 0) {
            any = 1;
            CopyBytes(destination + done, image.text() + bc + p.offset + p.column, size_t(take));
        }
        done += take;
        if (p.last) break;
        // The line goes on as the first entry of the next block, whose base lies further by the
        // bytes of the block just left.
        from = LinePosition{BlockEntryOf(b, p.block).next, 0, 0, p.base + bc, position.line_number};
        from_column = 0;
    }
    return any;
}

}  // namespace engine
