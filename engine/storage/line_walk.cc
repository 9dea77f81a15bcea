#include "engine/storage/line_walk.h"

#include "common/error_codes.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/chunk_split.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_index.h"
#include "engine/storage/text_store.h"
#include "engine/storage/walk_block.h"

namespace engine {

int GetBlock(BlockCache& cache, int32_t index, TextStore& store, BlockNode** out) {
    // The common case, a resident block already split, without the load path.
    const BlockEntry& e = cache.Entry(index);
    if (e.resident() && !e.unsplit()) {
        cache.TouchBlockNode(index);
        *out = e.node;
        return 0;
    }
    int rc = cache.FetchBlock(index, store, out);
    if (rc < 0 || !cache.Entry(index).unsplit()) return rc;
    int64_t stored = (*out)->stored_copy;
    rc = SplitChunkIntoLines(cache, index, IsSourceCopy(stored) ? SourceOffsetOf(stored) : -1,
                             store);
    if (rc < 0) return rc;
    // The split may have taken nodes, and with them possibly this block's.
    return cache.FetchBlock(index, store, out);
}

void InitPositionAtBufferStart(LinePosition* position, const TextStore& store) {
    position->block = store.first_block;
    position->line_offset = 0;
    position->line_index = 0;
    position->block_base = -1;
    position->line_number = 0;
}

namespace {

// From the last line of a block to the first line that starts in a later block.
int NextBlockFirstLine(BlockCache& cache, bool continues, LinePosition* position,
                       TextStore& store) {
    int32_t block = cache.Entry(position->block).next;
    if (block < 0) return kErrBottomOfFile;
    int64_t base = position->block_base + cache.Entry(position->block).byte_count;
    BlockNode* node;
    if (continues) {
        // Skip blocks that hold only a middle piece, up to the one where the line ends.
        for (;;) {
            int rc = GetBlock(cache, block, store, &node);
            if (rc < 0) return rc;
            if (cache.Entry(block).line_count() != 0) break;
            int32_t next = cache.Entry(block).next;
            if (next < 0) return kErrBottomOfFile;
            base += cache.Entry(block).byte_count;
            block = next;
        }
        BlockImage image = cache.View(node);
        if (image.entry_count() > 1) {
            *position = {block, int32_t(image.entry_length(0)), -1, base, position->line_number};
            return 0;
        }
        int32_t next = cache.Entry(block).next;
        if (next < 0) return kErrBottomOfFile;
        base += cache.Entry(block).byte_count;
        block = next;
    }
    *position = {block, 0, 0, base, position->line_number};
    return 0;
}

}  // namespace

int NextLineThroughBlock(BlockCache& cache, LinePosition* position, TextStore& store) {
    BlockNode* node;
    int rc = GetBlock(cache, position->block, store, &node);
    if (rc < 0) return rc;
    BlockImage image = cache.View(node);
    int32_t k = -position->line_index;
    if (k < image.entry_count() - 1) {
        position->line_offset += int32_t(image.entry_length(k));
        position->line_index -= 1;
    } else {
        LinePosition moved = *position;
        rc = NextBlockFirstLine(cache, image.continues(), &moved, store);
        if (rc < 0) return rc;
        *position = moved;
        PrefetchNextWalkStart(cache, position->block);
    }
    if (position->line_number >= 0) position->line_number += 1;
    return 0;
}

int PrevLine(BlockCache& cache, LinePosition* position, TextStore& store) {
    BlockNode* node;
    int rc = GetWalkBlock(cache, position->block, store, &node);
    if (rc < 0) return rc;
    LinePosition moved = *position;
    int32_t k = -position->line_index;
    if (k >= 2) {
        BlockImage image = cache.View(node);
        moved.line_index += 1;
        moved.line_offset -= int32_t(image.entry_length(k - 1));
    } else if (k == 1) {
        moved.line_index = 0;
        moved.line_offset = 0;
        rc = MoveToLineStart(cache, &moved, store);
        if (rc < 0) return rc;
    } else {
        int32_t prev = cache.Entry(position->block).prev;
        if (prev < 0) return kErrTopOfFile;
        // Splitting an unread block inserts blocks after it: take the link again until it
        // stands still.
        for (;;) {
            rc = GetBlock(cache, prev, store, &node);
            if (rc < 0) return rc;
            int32_t again = cache.Entry(position->block).prev;
            if (again == prev) break;
            prev = again;
        }
        BlockImage image = cache.View(node);
        int32_t last = image.entry_count() - 1;
        uint32_t bytes = cache.Entry(prev).byte_count;
        moved.block = prev;
        moved.block_base = position->block_base - bytes;
        moved.line_index = -last;
        moved.line_offset = int32_t(bytes - image.entry_length(last));
        rc = MoveToLineStart(cache, &moved, store);
        if (rc < 0) return rc;
    }
    if (moved.line_number > 0) moved.line_number -= 1;
    *position = moved;
    return 0;
}

int PositionAtFirstLine(BlockCache& cache, LinePosition* position, TextStore& store) {
    // Every load ends here: a chain made afresh may reuse the entries of the one indexed.
    InvalidateLineIndex(store);
    InitPositionAtBufferStart(position, store);
    int rc = NextLine(cache, position, store);
    return rc == kErrBottomOfFile ? 0 : rc;
}

int MoveToLineStart(BlockCache& cache, LinePosition* position, TextStore& store) {
    if (position->line_index != 0) return 0;
    int32_t block = position->block;
    int64_t base = position->block_base;
    for (;;) {
        int32_t prev = cache.Entry(block).prev;
        if (prev < 0) break;
        BlockNode* node;
        int rc = GetBlock(cache, prev, store, &node);
        if (rc < 0) return rc;
        BlockImage image = cache.View(node);
        if (!image.continues()) break;
        int64_t prev_base = base - cache.Entry(prev).byte_count;
        if (cache.Entry(prev).line_count() == 0) {  // a middle piece: the line began earlier
            block = prev;
            base = prev_base;
            continue;
        }
        int32_t last = image.entry_count() - 1;
        uint32_t bytes = cache.Entry(prev).byte_count;
        *position = {prev, int32_t(bytes - image.entry_length(last)), -last, prev_base,
                     position->line_number};
        return 0;
    }
    position->block = block;
    position->block_base = base;
    position->line_offset = 0;
    return 0;
}

namespace {

// Gives every block of the chain its line count: a block split once keeps its line count while
// evicted; unread chunks have their lines counted in bulk without being kept; only chunks that
// must be divided into several blocks are split here. From `block`, the first block not counted
// yet.
int CountRemainingBlocks(BlockCache& cache, TextStore& store, int32_t block) {
    BlockNode* node;
    while (block >= 0) {
        if (cache.Entry(block).unsplit() && !cache.Entry(block).resident()) {
            const int64_t reports_before = cache.report_count();
            int rc = LearnLineCounts(cache, store, block);
            if (rc < 0) {
                // Like a failed fetch.
                cache.ReportUnlessReported(ReadFailureToReport(rc, store), reports_before);
                return rc;
            }
        }
        if (cache.Entry(block).unsplit()) {
            int rc = GetBlock(cache, block, store, &node);
            if (rc < 0) return rc;
        }
        block = cache.Entry(block).next;
    }
    return 0;
}

// The last line of `block`, the chain's last, given the lines and bytes before it.
int BottomOfLastBlock(BlockCache& cache, LinePosition* position, TextStore& store, int32_t block,
                      int64_t lines_before, int64_t base) {
    BlockNode* node;
    int rc = GetBlock(cache, block, store, &node);
    if (rc < 0) return rc;
    BlockImage image = cache.View(node);
    int32_t last = image.entry_count() - 1;
    uint32_t bytes = cache.Entry(block).byte_count;
    LinePosition bottom{block, int32_t(bytes - image.entry_length(last)), -last, base,
                        int32_t(lines_before + last)};
    rc = MoveToLineStart(cache, &bottom, store);
    if (rc < 0) return rc;
    *position = bottom;
    return 0;
}

}  // namespace

int GotoBottom(BlockCache& cache, LinePosition* position, TextStore& store) {
    // Counting the blocks not counted yet is the one scan; after it the index knows the last
    // block and what comes before it.
    LineIndex* index = &RefreshedLineIndex(cache, store);
    if (!index->complete()) {
        int32_t from = !index->empty() ? cache.Entry(index->last_block()).next : store.first_block;
        int rc = CountRemainingBlocks(cache, store, from);
        if (rc < 0) return rc;
        index = &RefreshedLineIndex(cache, store);
    }
    if (!index->complete() || index->empty()) return GotoBottomByWalk(cache, position, store);
    const int32_t block = index->last_block();
    const BlockEntry& e = cache.Entry(block);
    return BottomOfLastBlock(cache, position, store, block, index->lines() - e.line_count(),
                             index->bytes() - 1 - e.byte_count);
}

int GotoBottomByWalk(BlockCache& cache, LinePosition* position, TextStore& store) {
    int rc = CountRemainingBlocks(cache, store, store.first_block);
    if (rc < 0) return rc;
    int32_t block = store.first_block;
    int64_t base = -1;
    int64_t lines_before = 0;
    for (;;) {
        const BlockEntry& e = cache.Entry(block);
        if (e.next < 0) break;
        lines_before += e.line_count();
        base += e.byte_count;
        block = e.next;
    }
    return BottomOfLastBlock(cache, position, store, block, lines_before, base);
}

}  // namespace engine
