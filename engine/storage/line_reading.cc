#include "engine/storage/line_reading.h"

#include <cstring>

#include "common/error_codes.h"
#include "common/suballoc.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_index.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/text_store.h"
#include "engine/storage/walk_block.h"

namespace engine {

namespace {

// The shared line buffer into which a line running across blocks is joined (from the
// sub-allocator).
struct LineBuffer {
    uint8_t* data = nullptr;
    int64_t capacity = 0;
};
LineBuffer g_line_buffer;

}  // namespace

// Drops the line-end characters at the end of `length` bytes of `text`.
int64_t StripLineEnds(const uint8_t* text, int64_t length, const TextStore& store) {
    if (store.record_length > 0) return length;
    if (store.line_end_length() == 2) {
        if (length > 0 && text[length - 1] == store.last_line_end) --length;
        if (length > 0 && text[length - 1] == store.first_line_end) --length;
    } else if (length > 0 && text[length - 1] == store.last_line_end) {
        --length;
    }
    return length;
}

uint8_t* GrowLineBuffer(int64_t size) {
    if (size <= g_line_buffer.capacity) return g_line_buffer.data;
    int64_t capacity = std::max<int64_t>(size, g_line_buffer.capacity * 2);
    capacity = std::max<int64_t>(capacity, 256);
    void* grown = g_line_buffer.data == nullptr ? PoolAlloc(capacity)
                                                : PoolRealloc(g_line_buffer.data, capacity);
    if (grown == nullptr) return nullptr;
    g_line_buffer.data = static_cast<uint8_t*>(grown);
    g_line_buffer.capacity = capacity;
    return g_line_buffer.data;
}

namespace {

// The length without the buffer's line-end characters of a line of `total` bytes ending in
// `last_bytes` (its last two bytes; the first is 0 for a line of one byte).
int64_t LengthWithoutLineEnds(int64_t total, const uint8_t last_bytes[2], const TextStore& store) {
    if (total >= 2) return total - 2 + StripLineEnds(last_bytes, 2, store);
    if (total == 1) return StripLineEnds(last_bytes + 1, 1, store);
    return total;
}

// The full length of a line that runs across blocks, from the line index: the bytes from the
// line's start to the end of its last piece, which lies in the first block after its own that
// counts a line. Only the line's first and last blocks are read, however many blocks it
// spans (and the one before the last when the last piece is shorter than two bytes). False
// when the index does not cover the line's blocks (the walk answers then).
bool SpanningLineFromIndex(BlockCache& cache, const LinePosition& position, int32_t entry,
                           TextStore& store, int64_t* total, uint8_t last_bytes[2]) {
    LineIndex& index = RefreshedLineIndex(cache, store);
    int64_t lines_before = 0, start_bytes = 0;
    if (!index.Before(cache, position.block, &lines_before, &start_bytes)) return false;
    const int64_t number = lines_before + entry;  // counted where its last piece lies
    if (number >= index.lines()) return false;
    int64_t end_lines = 0, end_bytes = 0;
    const int32_t end = index.FindLine(cache, number, &end_lines, &end_bytes);
    if (end == position.block || end_lines != number) return false;
    BlockNode* node;
    if (GetWalkBlock(cache, end, store, &node) < 0) return false;
    const BlockImage image = cache.View(node);
    const uint32_t tail = image.entry_length(0);
    *total = end_bytes + tail - (start_bytes + position.line_offset);
    if (tail >= 2) {
        last_bytes[0] = image.text()[tail - 2];
        last_bytes[1] = image.text()[tail - 1];
        return true;
    }
    // The line's last two bytes reach back into the blocks before its last one.
    return GetLineBytes(cache, last_bytes, *total - 2, 2, position, store) == 2;
}

// The full length of a line whose first piece (`first_piece` bytes) ends its block and whose
// last piece is entry 0 of the next block, the common case of a line that runs across blocks:
// read from the two blocks, the next one used as the index's way would use it. False when the
// line goes on past the next block, that block is not resident and split, or its piece is too
// short for the line's last two bytes (the index answers then).
bool SpanningLineIntoNext(BlockCache& cache, const LinePosition& position, uint32_t first_piece,
                          TextStore& store, int64_t* total, uint8_t last_bytes[2]) {
    const int32_t next = cache.Entry(position.block).next;
    if (next < 0) return false;
    const BlockEntry& e = cache.Entry(next);
    if (!e.resident() || e.unsplit() || e.line_count() == 0) return false;
    BlockNode* node;
    if (GetWalkBlock(cache, next, store, &node) < 0) return false;
    const BlockImage image = cache.View(node);
    const uint32_t tail = image.entry_length(0);
    if (tail < 2) return false;
    *total = int64_t(first_piece) + tail;
    last_bytes[0] = image.text()[tail - 2];
    last_bytes[1] = image.text()[tail - 1];
    return true;
}

}  // namespace

int64_t QueryLineLength(BlockCache& cache, bool include_line_ends, const LinePosition& position,
                        TextStore& store) {
    BlockNode* node;
    int rc = GetWalkBlock(cache, position.block, store, &node);
    if (rc < 0) return rc;
    const BlockImage image = cache.View(node);
    const int32_t k = -position.line_index;
    const LineEntry e = image.entry(k);
    const uint32_t flags = e.flags;
    if (k != image.entry_count() - 1 || !image.continues()) {
        // The line is this one piece (a position names a line's first piece): what the walk
        // would find, read here without going through the block again.
        CurrentLineInfo().flags = flags;
        CurrentLineInfo().length = e.length;
        if (include_line_ends) return e.length;
        return StripLineEnds(image.text() + position.line_offset, e.length, store);
    }
    int64_t total = 0;
    uint8_t last_bytes[2] = {0, 0};
    if (!SpanningLineIntoNext(cache, position, e.length, store, &total, last_bytes) &&
        !SpanningLineFromIndex(cache, position, k, store, &total, last_bytes)) {
        return QueryLineLengthByWalk(cache, include_line_ends, position, store);
    }
    CurrentLineInfo().flags = flags;
    CurrentLineInfo().length = total;
    if (include_line_ends || store.record_length > 0) return total;
    return LengthWithoutLineEnds(total, last_bytes, store);
}

int64_t QueryLineLengthByWalk(BlockCache& cache, bool include_line_ends,
                              const LinePosition& position, TextStore& store) {
    int32_t block = position.block;
    int32_t k = -position.line_index;
    int64_t total = 0;
    uint8_t last_bytes[2] = {0, 0};  // the line's last two bytes, for the line-end test
    bool first = true;
    for (;;) {
        BlockNode* node;
        int rc = GetWalkBlock(cache, block, store, &node);
        if (rc < 0) return rc;
        BlockImage image = cache.View(node);
        LineEntry e = image.entry(k);
        if (first) {
            CurrentLineInfo().flags = e.flags;
            first = false;
        }
        const uint8_t* text = image.text() + (block == position.block ? position.line_offset : 0);
        if (e.length >= 2) {
            last_bytes[0] = text[e.length - 2];
            last_bytes[1] = text[e.length - 1];
        } else if (e.length == 1) {
            last_bytes[0] = last_bytes[1];
            last_bytes[1] = text[0];
        }
        total += e.length;
        if (k != image.entry_count() - 1 || !image.continues()) break;
        block = cache.Entry(block).next;
        k = 0;
    }
    CurrentLineInfo().length = total;
    if (include_line_ends || store.record_length > 0) return total;
    return LengthWithoutLineEnds(total, last_bytes, store);
}

// GetLineText by way of GetBlock, joining a line that runs across blocks.
int64_t GetLineTextThroughBlocks(BlockCache& cache, const uint8_t** text, bool keep_line_ends,
                                 const LinePosition& position, TextStore& store) {
    if (text == nullptr) {
        PoolFree(g_line_buffer.data);
        g_line_buffer = {};
        return 0;
    }
    BlockNode* node;
    int rc = GetBlock(cache, position.block, store, &node);
    if (rc < 0) return rc;
    BlockImage image = cache.View(node);
    int32_t k = -position.line_index;
    LineEntry e = image.entry(k);
    CurrentLineInfo().flags = e.flags;
    const uint8_t* result = image.text() + position.line_offset;
    int64_t length = e.length;
    if (k == image.entry_count() - 1 && image.continues()) {
        // Joined into the shared buffer, piece by piece: each node may be gone after the next
        // block is fetched.
        int64_t joined = 0;
        int32_t block = position.block;
        int32_t offset = position.line_offset;
        for (;;) {
            if (GrowLineBuffer(joined + e.length + 5) == nullptr) {
                cache.Report(kErrNotEnoughMemory);
                return kErrNotEnoughMemory;
            }
            std::memcpy(g_line_buffer.data + joined, image.text() + offset, e.length);
            joined += e.length;
            if (k != image.entry_count() - 1 || !image.continues()) break;
            block = cache.Entry(block).next;
            rc = GetBlock(cache, block, store, &node);
            if (rc < 0) return rc;
            image = cache.View(node);
            k = 0;
            offset = 0;
            e = image.entry(0);
        }
        result = g_line_buffer.data;
        length = joined;
    }
    CurrentLineInfo().length = length;
    *text = result;
    return keep_line_ends ? length : StripLineEnds(result, length, store);
}

int LineStartIsAscii(BlockCache& cache, const LinePosition& position, TextStore& store,
                     int64_t count) {
    if (count <= 0) return 1;
    TextStore::AsciiStart& known = store.ascii_start;
    if (known.ascii >= 0 && known.changes == store.text_changes && SameLine(known.line, position)) {
        if (count <= known.ascii) return 1;
        if (known.high) return 0;
    }
    int32_t block = position.block;
    int32_t k = -position.line_index;
    int32_t offset = position.line_offset;
    int64_t ascii = 0;  // bytes read, all ASCII
    bool high = false;
    for (;;) {
        BlockNode* node;
        const int rc = GetWalkBlock(cache, block, store, &node);
        if (rc < 0) return rc;
        const BlockImage image = cache.View(node);
        const uint8_t* text = image.text() + offset;
        const int64_t n = std::min<int64_t>(image.entry_length(k), count - ascii);
        // Eight bytes at a time: a word with a top bit set holds a byte that is not ASCII.
        int64_t i = 0;
        for (uint64_t word; i + 8 <= n; i += 8) {
            std::memcpy(&word, text + i, sizeof word);
            if (word & 0x8080808080808080u) break;
        }
        while (i < n && text[i] < 0x80) ++i;
        ascii += i;
        if (i < n) {
            high = true;
            break;
        }
        if (k != image.entry_count() - 1 || !image.continues()) {
            if (n == image.entry_length(k)) ascii = INT64_MAX;  // the whole line is
            break;
        }
        if (ascii == count) break;
        block = cache.Entry(block).next;
        k = 0;
        offset = 0;
    }
    known = {position, store.text_changes, ascii, high};
    return high ? 0 : 1;
}

int LineWalkStart(BlockCache& cache, LineWalker* walker, WalkDirection direction,
                  const LinePosition& position, TextStore& store) {
    BlockNode* node;
    int rc = GetBlock(cache, position.block, store, &node);
    if (rc < 0) return rc;
    BlockImage image = cache.View(node);
    walker->node = node;
    walker->text = image.text();
    walker->entry = -position.line_index;
    walker->offset = position.line_offset;
    walker->last = image.entry_count() - 1;
    walker->continues = image.continues();
    if (direction == WalkDirection::kForward) {
        walker->stop = walker->last;
        PrefetchNextWalkStart(cache, position.block);
    } else {
        // Stepping back onto entry 0 goes through PrevLine: it may be the tail of a line begun
        // in an earlier block.
        walker->stop = walker->entry == 0 ? 0 : 1;
    }
    return 0;
}

int LineWalkNextBlock(BlockCache& cache, LineWalker* walker, WalkDirection direction,
                      LinePosition* position, TextStore& store) {
    if (walker->entry != -position->line_index) {
        int32_t moved = walker->entry + position->line_index;
        if (position->line_number >= 0) position->line_number += moved;
    }
    position->line_index = -walker->entry;
    position->line_offset = walker->offset;
    int rc = direction == WalkDirection::kForward ? NextLine(cache, position, store)
                                                  : PrevLine(cache, position, store);
    if (rc < 0) return rc;
    return LineWalkStart(cache, walker, direction, *position, store);
}

// The join may evict the walker's node: the walker is re-based onto its block after it.
int64_t LineWalkJoinedText(BlockCache& cache, LineWalker* walker, const uint8_t** text,
                           bool keep_line_ends, const LinePosition& position, TextStore& store) {
    int64_t n = GetLineText(cache, text, keep_line_ends, position, store);
    if (n >= 0) {
        BlockNode* node;
        int rc = GetBlock(cache, position.block, store, &node);
        if (rc < 0) return rc;
        walker->node = node;
        walker->text = cache.View(node).text();
    }
    return n;
}

bool SameLine(const LinePosition& a, const LinePosition& b) {
    return a.block == b.block && a.line_offset == b.line_offset && a.line_index == b.line_index;
}

int64_t QueryLineFlags(BlockCache& cache, const LinePosition& position, TextStore& store) {
    BlockNode* node;
    int rc = GetBlock(cache, position.block, store, &node);
    if (rc < 0) return rc;
    return cache.View(node).entry(-position.line_index).flags & kLineFlagsMask;
}

int64_t QueryOldLineNumber(BlockCache& cache, const LinePosition& position, TextStore& store) {
    BlockNode* node;
    int rc = GetBlock(cache, position.block, store, &node);
    if (rc < 0) return rc;
    LineEntry e = cache.View(node).entry(-position.line_index);
    return OldLineNumberOf(e.flags, e.old_high);
}

namespace {

void AddToCounters(uint32_t flags, TextStore& store, int32_t delta) {
    if (flags & kLineImaginary) store.imaginary_lines += delta;
    if (flags & kLineHidden) store.hidden_lines += delta;
    if (flags & (kLineExpanded | kLineCollapsed)) store.selective_lines += delta;
    if (flags & kLineMarginMark) store.margin_mark_lines += delta;
}

}  // namespace

void CountLineFlags(uint32_t flags, TextStore& store) {
    AddToCounters(flags, store, 1);
}
void UncountLineFlags(uint32_t flags, TextStore& store) {
    AddToCounters(flags, store, -1);
}

int64_t ResidentLineText(BlockCache& cache, const LinePosition& line, const uint8_t** text,
                         uint32_t* flags) {
    const BlockEntry& e = cache.Entry(line.block);
    if (!e.resident() || e.unsplit()) return -1;
    const BlockImage image = cache.View(e.node);
    const int32_t entry = -line.line_index;
    if (entry == image.entry_count() - 1 && image.continues()) return -1;
    const LineEntry le = image.entry(entry);
    *text = image.text() + line.line_offset;
    *flags = le.flags & kLineFlagsMask;
    return le.length;
}

}  // namespace engine
