/*
 * Converts between places in the block chain and line numbers, byte offsets, real offsets and
 * points. A search adds up per-block figures until it reaches the target's block, then walks that
 * block's entries; the line index shortcuts the part it has counted. Line counts are usable once a
 * block is split, so walks by line split blocks on the way, while walks by byte need just the
 * table. Several searches start from the given position, so its block, block base, line offset and
 * negated entry number must agree. A target at entry 0 goes through MoveToLineStart, because its
 * line may begin in an earlier block.
 */
#include "engine/storage/line_numbers.h"

#include <algorithm>
#include <cstring>

#include "common/error_codes.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_index.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// Imaginary lines among entries 0..k of a resident block.
int32_t ImaginaryUpTo(const BlockImage& image, int32_t k) {
    int32_t n = 0;
    for (int32_t j = 0; j <= k && j < image.entry_count(); ++j) {
        if (image.entry(j).flags & kLineImaginary) ++n;
    }
    return n;
}

// The full length (line ends included) of the position's line; leaves its flags in
// CurrentLineInfo().
int64_t FullLength(BlockCache& cache, const LinePosition& p, TextStore& store) {
    return QueryLineLength(cache, true, p, store);
}

// ComputeLineNumber; in kCountAll mode the buffer's number of lines (line 0 not counted) goes
// to `*total` when given.
int NumberAndCount(BlockCache& cache, LinePosition* position, TextStore& store, LineNumberMode mode,
                   int32_t* real_line, int32_t* total) {
    // A number of 0 or more is kept unchecked, so a position whose number may be stale needs -1
    // here before the call.
    if (real_line == nullptr && position->line_number >= 0 && mode != LineNumberMode::kCountAll) {
        return 0;
    }
    // The real number also needs the imaginary lines before the position, which the walk below
    // gathers, so the index is tried only without `real_line`.
    if (real_line == nullptr) {
        // A counted block's number comes from the index; what would be read on the way was
        // read already.
        LineIndex& index = RefreshedLineIndex(cache, store);
        int64_t lines_before, bytes_before;
        bool whole = mode == LineNumberMode::kCountAll;
        // To number a line, the index must have counted the position's block; to give a total it
        // must cover the whole chain, or the total would stop at the last counted block.
        if ((!whole || index.complete()) &&
            index.Before(cache, position->block, &lines_before, &bytes_before)) {
            position->line_number = int32_t(lines_before - position->line_index);
            if (whole && total != nullptr) *total = int32_t(index.lines() - 1);
            return 0;
        }
    }
    int64_t sum = 0;
    int64_t imaginary_before = 0;
    bool found = false;
    for (int32_t block = store.first_block; block >= 0;) {
        // An unsplit block has no line count yet, so GetBlock must split it before its count is
        // added. With kNoRead a resident block is still split, as that takes no read.
        if (cache.Entry(block).unsplit()) {
            if (!cache.Entry(block).resident() && mode == LineNumberMode::kNoRead) {
                return 0;  // the number stays unknown
            }
            BlockNode* node;
            int rc = GetBlock(cache, block, store, &node);
            if (rc < 0) return rc;
        }
        if (block == position->block) {
            int32_t k = -position->line_index;
            position->line_number = int32_t(sum + k);
            found = true;
            // Entry k itself is among the imaginary lines taken off. With 10 lines before the
            // block, 3 of them imaginary, k = 2 and one imaginary line in entries 0..2, the real
            // number is 12 - 3 - 1 = 8.
            if (real_line != nullptr) {
                BlockNode* node;
                int rc = GetBlock(cache, block, store, &node);
                if (rc < 0) return rc;
                *real_line =
                    int32_t(sum + k - imaginary_before - ImaginaryUpTo(cache.View(node), k));
            }
            if (mode != LineNumberMode::kCountAll) return 0;
        }
        // Looked up after the split, which may have put new blocks behind this one; `next` then
        // leads to them.
        const BlockEntry& e = cache.Entry(block);
        sum += e.line_count();
        imaginary_before += e.imaginary_lines;
        block = e.next;
    }
    if (mode == LineNumberMode::kCountAll && total != nullptr) *total = int32_t(sum - 1);
    // A position whose block did not turn up in the chain is an error, even though the total has
    // been stored by then.
    return found ? 0 : kErrInvalidPoint;
}

}  // namespace

int ComputeLineNumber(BlockCache& cache, LinePosition* position, TextStore& store,
                      LineNumberMode mode, int32_t* real_line) {
    return NumberAndCount(cache, position, store, mode, real_line, nullptr);
}

int CountLines(BlockCache& cache, LinePosition* position, TextStore& store, int32_t* count) {
    return NumberAndCount(cache, position, store, LineNumberMode::kCountAll, nullptr, count);
}

namespace {

// Line n, at entry n - lines_before of `block`, whose first byte is at `base`.
int PositionAtLineOfBlock(BlockCache& cache, int32_t block, int32_t n, int64_t lines_before,
                          int64_t base, LinePosition* position, TextStore& store) {
    BlockNode* node;
    int rc = GetBlock(cache, block, store, &node);
    if (rc < 0) return rc;
    BlockImage image = cache.View(node);
    // For n = 12 with 10 lines before the block, k is 2: the offset is the length of entries 0 and
    // 1, and the line index becomes -2.
    int32_t k = int32_t(n - lines_before);
    int32_t offset = 0;
    for (int32_t j = 0; j < k; ++j) offset += int32_t(image.entry_length(j));
    LinePosition moved{block, offset, -k, base, n};
    // Entry 0 can be the last piece of a line that began in an earlier block, and a position names
    // the first piece. The caller's position is written after this step, so a failure leaves it as
    // it was.
    if (k == 0) {
        rc = MoveToLineStart(cache, &moved, store);
        if (rc < 0) return rc;
    }
    *position = moved;
    return 0;
}

// GotoLine's walk from `block`, with the lines and bytes before it; blocks not split yet are
// split on the way.
int GotoLineFrom(BlockCache& cache, int32_t n, LinePosition* position, TextStore& store,
                 int32_t block, int64_t sum, int64_t base) {
    while (block >= 0) {
        if (cache.Entry(block).unsplit()) {
            BlockNode* node;
            int rc = GetBlock(cache, block, store, &node);
            if (rc < 0) return rc;
        }
        const BlockEntry& e = cache.Entry(block);
        // n is never below `sum` here, so a block with a count of 0, holding just a middle piece
        // of a line, is passed and its bytes still go into `base`.
        if (n < sum + e.line_count()) {
            return PositionAtLineOfBlock(cache, block, n, sum, base, position, store);
        }
        sum += e.line_count();
        base += e.byte_count;
        block = e.next;
    }
    // The chain ended before line n. The position goes to the last line, and the result is the
    // bottom error even when that move succeeds.
    int rc = GotoBottom(cache, position, store);
    if (rc < 0) return rc;
    return kErrBottomOfFile;
}

}  // namespace

int GotoLine(BlockCache& cache, int32_t n, LinePosition* position, TextStore& store) {
    if (n < 0) n = 0;
    // Lines in blocks already counted are found through the index; past them the walk goes on
    // from the index's last block, splitting what it passes.
    LineIndex& index = RefreshedLineIndex(cache, store);
    if (n < index.lines()) {
        int64_t lines_before, bytes_before;
        int32_t block = index.FindLine(cache, n, &lines_before, &bytes_before);
        return PositionAtLineOfBlock(cache, block, n, lines_before, bytes_before - 1, position,
                                     store);
    }
    if (index.empty()) return GotoLineFrom(cache, n, position, store, store.first_block, 0, -1);
    // When the last counted block ends the chain, its `next` is negative and GotoLineFrom goes
    // straight to the bottom.
    return GotoLineFrom(cache, n, position, store, cache.Entry(index.last_block()).next,
                        index.lines(), index.bytes() - 1);
}

int GotoLineByWalk(BlockCache& cache, int32_t n, LinePosition* position, TextStore& store) {
    if (n < 0) n = 0;
    return GotoLineFrom(cache, n, position, store, store.first_block, 0, -1);
}

int QueryPoint(BlockCache& cache, int64_t* offset, int32_t* count, const LinePosition& position,
               TextStore& store) {
    LinePosition p = position;
    int32_t down = 0;
    for (;;) {
        BlockNode* node;
        int rc = GetBlock(cache, p.block, store, &node);
        if (rc < 0) return rc;
        BlockImage image = cache.View(node);
        int32_t k = -p.line_index;
        // Only a block's last entry can run on into the next block. Such a piece ends the search
        // even at zero length, because its line has more to come.
        bool continuing = k == image.entry_count() - 1 && image.continues();
        if (image.entry_length(k) != 0 || continuing) break;
        // When no step up is possible, the line reached and the count so far stand as the point.
        // For two empty lines below a text line at offset 40, the second gives offset 40 and count
        // 2.
        if (PrevLine(cache, &p, store) < 0) break;
        ++down;
    }
    *offset = p.block_base + p.line_offset;
    *count = down;
    return 0;
}

int FindBlockAtOffset(BlockCache& cache, LinePosition* position, int64_t offset) {
    int32_t block = position->block;
    int64_t base = position->block_base;
    // Walks down by byte counts without reading a block. From base 100 with 50 bytes, offset 150
    // moves on to the next block, but in the last block it is the buffer's end and stays, at line
    // offset 50.
    while (offset >= base + int64_t(cache.Entry(block).byte_count)) {
        const BlockEntry& e = cache.Entry(block);
        if (e.next < 0) {
            if (offset == base + int64_t(e.byte_count)) break;  // the buffer's end
            return kErrInvalidPoint;
        }
        base += e.byte_count;
        block = e.next;
    }
    // Going up, the base drops by the size of the block entered, not of the one left.
    while (offset < base) {
        int32_t prev = cache.Entry(block).prev;
        if (prev < 0) return kErrInvalidPoint;
        block = prev;
        base -= cache.Entry(block).byte_count;
    }
    position->block = block;
    position->block_base = base;
    position->line_offset = int32_t(offset - base);
    return 0;
}

int FindBlockAtOffsetThroughIndex(BlockCache& cache, LinePosition* position, TextStore& store,
                                  int64_t offset) {
    const int64_t base = position->block_base;
    // When the position's own block holds the offset, the index is not even refreshed.
    const bool in_block = offset >= base && offset < base + cache.Entry(position->block).byte_count;
    if (!in_block) {
        // The index counts line 0's byte (offset -1) as its byte 0.
        const LineIndex& index = RefreshedLineIndex(cache, store);
        if (offset >= -1 && offset + 1 < index.bytes()) {
            int64_t lines_before, bytes_before;
            const int32_t block = index.FindByte(cache, offset + 1, &lines_before, &bytes_before);
            position->block = block;
            position->block_base = bytes_before - 1;
        }
    }
    // Still needed after an index hit, since it sets the line offset. Without a hit it walks from
    // the position's own block.
    return FindBlockAtOffset(cache, position, offset);
}

int GotoOffsetInBlock(BlockCache& cache, LinePosition* position, TextStore& store, int64_t offset) {
    BlockNode* node;
    for (;;) {
        int rc = FindBlockAtOffsetThroughIndex(cache, position, store, offset);
        if (rc < 0) return rc;
        const uint32_t before = cache.Entry(position->block).byte_count;
        rc = GetBlock(cache, position->block, store, &node);
        if (rc < 0) return rc;
        // Splitting a raw chunk may move its tail into new blocks: find the block again.
        if (cache.Entry(position->block).byte_count == before) break;
    }
    BlockImage image = cache.View(node);
    const int64_t in_block = offset - position->block_base;
    const int32_t count = image.entry_count();
    int64_t start = 0;
    int32_t k = 0;
    for (; k < count; ++k) {
        int64_t length = image.entry_length(k);
        // Zero-length entries never satisfy this test, so an offset leads to the line with text;
        // this is why a point carries a count as well. With lengths 10, 20 and 5, byte 12 falls in
        // entry 1, which starts at 10.
        if (in_block < start + length) break;
        start += length;
    }
    if (k == count) {
        // Past the last entry, just the exact end is accepted, and it belongs to the last entry:
        // with lengths 10, 20 and 5, byte 35 gives entry 2 at 30.
        if (in_block != start || count == 0) return kErrInvalidPoint;
        k = count - 1;
        start -= image.entry_length(k);
    }
    position->line_offset = int32_t(start);
    position->line_index = -k;
    position->line_number = -1;
    if (k == 0) return MoveToLineStart(cache, position, store);
    return 0;
}

int GotoOffset(BlockCache& cache, LinePosition* position, TextStore& store, int64_t offset,
               int32_t lines_down, int32_t limit, int direction, int32_t* screen_row) {
    LinePosition p = *position;
    bool found = false;
    int32_t counted = 0;
    // The position's own line is tried first, so a limit of 0 tests that line, and goes further
    // only across hidden lines. An error in this loop is not returned; it leads to the search
    // through the block table.
    for (; counted <= limit;) {
        int64_t start = p.block_base + p.line_offset;
        int64_t length = FullLength(cache, p, store);
        if (length < 0) break;
        if (offset >= start && offset < start + length) {
            found = true;
            break;
        }
        if (offset == start + length && offset == store.size) {
            // The buffer's end belongs to the last line.
            LinePosition next = p;
            // Tried on a copy, so that `p` stays on the last line when there is no next one.
            if (NextLine(cache, &next, store) == kErrBottomOfFile) {
                found = true;
                break;
            }
        }
        bool hidden = (CurrentLineInfo().flags & kLineHidden) != 0;
        int rc = direction < 0 ? PrevLine(cache, &p, store) : NextLine(cache, &p, store);
        if (rc < 0) break;
        // It is the line being left that counts, and `hidden` was taken before the step.
        if (!hidden) ++counted;
    }
    if (!found) {
        // Starts again from the caller's position, because `p` has wandered during the nearby
        // search.
        p = *position;
        p.line_number = -1;
        int rc = GotoOffsetInBlock(cache, &p, store, offset);
        if (rc < 0) return rc;
        // With kNoRead the number may stay -1 when an unread block lies before the line; the call
        // still succeeds.
        rc = ComputeLineNumber(cache, &p, store, LineNumberMode::kNoRead, nullptr);
        if (rc < 0) return rc;
    }
    // The lines below the point's line take rows too, unless hidden.
    int32_t rows_down = 0;
    for (int32_t i = 0; i < lines_down; ++i) {
        if (NextLine(cache, &p, store) < 0) return kErrInvalidPoint;
        if (screen_row != nullptr && !(QueryLineFlags(cache, p, store) & kLineHidden)) {
            ++rows_down;
        }
    }
    *position = p;
    // After the search through the table the distance in rows is unknown, so the row is left
    // alone. Three counted steps up followed by two visible lines down change it by -3 + 2 = -1.
    if (found && screen_row != nullptr) {
        *screen_row += (direction < 0 ? -counted : counted) + rows_down;
    }
    return 0;
}

int GotoOffsetFromTop(BlockCache& cache, LinePosition* position, TextStore& store, int64_t offset) {
    LinePosition p;
    InitPositionAtBufferStart(&p, store);
    p.line_number = -1;
    int rc = GotoOffsetInBlock(cache, &p, store, offset);
    if (rc < 0) return rc;
    *position = p;
    return 0;
}

int GotoPoint(BlockCache& cache, LinePosition* position, TextStore& store, int64_t offset,
              int32_t count) {
    // Limit 0 tries the position's own line before the block table is used.
    return GotoOffset(cache, position, store, offset, count, 0, 1);
}

int64_t SumImaginaryBytes(BlockCache& cache, int32_t block, const TextStore& store) {
    int64_t sum = 0;
    // If `block` is not in the chain, the sum covers the whole buffer.
    for (int32_t b = store.first_block; b >= 0 && b != block; b = cache.Entry(b).next) {
        sum += cache.Entry(b).imaginary_bytes;
    }
    return sum;
}

int FindBlockAtRealOffset(BlockCache& cache, LinePosition* position, const TextStore& store,
                          int64_t real_offset, int64_t* real_block_start) {
    int32_t block = store.first_block;
    int64_t base = -1;
    int64_t real = -1;
    for (;;) {
        const BlockEntry& e = cache.Entry(block);
        // The table's byte count includes imaginary bytes, so two starts are carried along. A
        // first block of 100 bytes, 20 of them imaginary, holds real offsets -1 to 78; the next
        // block starts at real offset 79 and buffer offset 99.
        int64_t real_bytes = int64_t(e.byte_count) - e.imaginary_bytes;
        if (real_offset < real) return kErrInvalidPoint;
        if (real_offset < real + real_bytes) break;
        if (e.next < 0) {
            if (real_offset == real + real_bytes) break;
            return kErrInvalidPoint;
        }
        real += real_bytes;
        base += e.byte_count;
        block = e.next;
    }
    position->block = block;
    position->block_base = base;
    // The line is not known yet; GotoRealOffsetInBlock sets the offset, using the real start
    // returned here.
    position->line_offset = 0;
    *real_block_start = real;
    return 0;
}

int GotoRealOffsetInBlock(BlockCache& cache, LinePosition* position, TextStore& store,
                          int64_t real_offset, int64_t real_block_start) {
    BlockNode* node;
    int rc = GetBlock(cache, position->block, store, &node);
    if (rc < 0) return rc;
    BlockImage image = cache.View(node);
    int64_t real = real_block_start;
    int64_t start = 0;
    int32_t found = -1;
    int32_t found_start = 0;
    for (int32_t k = 0; k < image.entry_count(); ++k) {
        LineEntry e = image.entry(k);
        // Imaginary lines cannot hold a real offset. They move `start`, which is a place in the
        // block's text, but not `real`.
        if (!(e.flags & kLineImaginary)) {
            if (real_offset < real + e.length ||
                (k == image.entry_count() - 1 && real_offset == real + e.length)) {
                found = k;
                found_start = int32_t(start);
                break;
            }
            real += e.length;
        }
        start += e.length;
    }
    if (found < 0) return kErrInvalidPoint;
    position->line_offset = found_start;
    position->line_index = -found;
    position->line_number = -1;
    if (found == 0) return MoveToLineStart(cache, position, store);
    return 0;
}

int GotoRealOffset(BlockCache& cache, LinePosition* position, TextStore& store, int64_t real_offset,
                   int64_t line_real_offset, int32_t limit, int direction) {
    LinePosition p = *position;
    // Must be the real start of the position's line, since the steps below adjust it without
    // recomputing it.
    int64_t real = line_real_offset;
    bool found = false;
    for (int32_t counted = 0; counted <= limit;) {
        int64_t length = FullLength(cache, p, store);
        if (length < 0) break;
        // Copied now because the upward branch calls FullLength again, which replaces
        // CurrentLineInfo().
        uint32_t flags = CurrentLineInfo().flags;
        bool imaginary = (flags & kLineImaginary) != 0;
        if (!imaginary && real_offset >= real && real_offset < real + length) {
            found = true;
            break;
        }
        int rc;
        if (direction < 0) {
            rc = PrevLine(cache, &p, store);
            if (rc < 0) break;
            int64_t previous = FullLength(cache, p, store);
            if (previous < 0) break;
            // Going up, the start drops by the length of the line entered; going down, it grows by
            // the length of the line left. Imaginary lines change it in neither direction.
            if (!(CurrentLineInfo().flags & kLineImaginary)) real -= previous;
        } else {
            rc = NextLine(cache, &p, store);
            if (rc < 0) break;
            if (!imaginary) real += length;
        }
        if (!(flags & kLineHidden)) ++counted;
    }
    if (!found) {
        p = *position;
        int64_t real_start;
        if (FindBlockAtRealOffset(cache, &p, store, real_offset, &real_start) < 0) {
            return kErrInvalidPoint;
        }
        int rc = GotoRealOffsetInBlock(cache, &p, store, real_offset, real_start);
        if (rc < 0) return rc;
        rc = ComputeLineNumber(cache, &p, store, LineNumberMode::kNoRead, nullptr);
        if (rc < 0) return rc;
    }
    *position = p;
    return 0;
}

int64_t ReadBytesAtOffset(BlockCache& cache, uint8_t* destination, int64_t count, int64_t offset,
                          const LinePosition& position, TextStore& store) {
    if (count < 0) return kErrInvalidArgument;
    LinePosition p = position;
    // Checked even for a count of 0, so an offset outside the buffer is an error in that case too.
    int rc = FindBlockAtOffset(cache, &p, offset);
    if (rc < 0) return rc;
    int64_t copied = 0;
    int32_t block = p.block;
    int64_t in_block = p.line_offset;
    while (copied < count && block >= 0) {
        BlockNode* node;
        rc = cache.FetchBlock(block, store, &node);
        if (rc < 0) return rc;
        // With 10 bytes left in this block and 25 wanted, 10 are copied here and up to 15 from the
        // following block. An error in a later block is returned although earlier bytes are
        // already in the destination.
        int64_t available = int64_t(cache.Entry(block).byte_count) - in_block;
        int64_t take = std::min(available, count - copied);
        if (take > 0) {
            std::memcpy(destination + copied, cache.View(node).text() + in_block, size_t(take));
            copied += take;
        }
        block = cache.Entry(block).next;
        in_block = 0;
    }
    // Less than `count` when the buffer ends first, and 0 at the buffer's very end.
    return copied;
}

int ComparePositions(const LinePosition& a, const LinePosition& b) {
    // Block bases grow along the chain, so they order positions in different blocks; both must be
    // up to date and both positions on their line's first piece.
    if (a.block_base != b.block_base) return a.block_base > b.block_base ? 1 : -1;
    // Indexes are negated entry numbers, so the smaller lies further down: -5 comes after -2.
    if (a.line_index != b.line_index) return a.line_index < b.line_index ? 1 : -1;
    return 0;
}

}  // namespace engine
