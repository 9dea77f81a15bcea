#include "engine/storage/line_run_copy.h"

#include <span>

#include "common/error_codes.h"
#include "engine/storage/block_layout.h"
#include "engine/storage/block_range_copy.h"
#include "engine/storage/block_split_join.h"
#include "engine/storage/edit_notices.h"
#include "engine/storage/line_copy.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_pieces.h"
#include "engine/storage/line_walk.h"

namespace engine {

using namespace line_engine;

namespace {

// The run copier's state: where the next source line is, the last source line (or the list of
// source lines, in the order they are copied), and how line ends are written.
struct LineRunCopy {
    TextStore* source = nullptr;
    LinePosition from{};
    LinePosition last{};
    bool convert = false;
    uint8_t eol[2] = {0, 0};
    int32_t eol_length = 0;  // bytes the destination appends when converting
    bool at_end = false;
    int32_t lines = 0;
    int64_t bytes = 0;
    std::span<const LinePosition> list;  // list mode when not empty: `from` is list[next]
    size_t next = 0;
};

// A run copying from `source` into `destination`'s buffer, converting line ends when the two
// end their lines differently.
LineRunCopy StartRun(TextStore& source, const TextStore& destination) {
    LineRunCopy run{};
    run.source = &source;
    run.convert = source.record_length != destination.record_length ||
                  source.first_line_end != destination.first_line_end ||
                  source.last_line_end != destination.last_line_end;
    if (destination.record_length == 0) {
        run.eol_length = destination.line_end_length();
        run.eol[0] = run.eol_length == 2 ? destination.first_line_end : destination.last_line_end;
        run.eol[1] = destination.last_line_end;
    }
    return run;
}

// Whether the copy of a source line read with its line end (`text`, `length` bytes) must have
// one added: a listed line can be the source's last line, which may have none, and its copy
// lands among other lines.
bool AddsLineEnd(const LineRunCopy& run, const uint8_t* text, int64_t length) {
    return run.convert || (!run.list.empty() && StripLineEnds(text, length, *run.source) == length);
}

// How many listed lines ahead of the one copied the memory is asked for: the block's entry
// (which says where the block's node is) twice as far ahead as the line's bytes, so that the
// second request finds the entry at hand instead of waiting for it.
constexpr size_t kListAhead = 12;
constexpr size_t kListEntryAhead = 2 * kListAhead;

// Asks the memory for what ResidentLineText reads of the line (its entry and its first bytes)
// when its block is resident; reads nothing else and changes nothing.
void PrefetchListedLine(BlockCache& cache, const LinePosition& line) {
    const BlockEntry& e = cache.Entry(line.block);
    if (!e.resident() || e.unsplit()) return;
    const BlockImage image = cache.View(e.node);
    __builtin_prefetch(image.text() + image.EntryOffset(-line.line_index));
    __builtin_prefetch(image.text() + line.line_offset);
}

// Steps the source to its next line; at_end once the last line was copied.
int AdvanceSource(BlockCache& cache, LineRunCopy& run) {
    if (!run.list.empty()) {
        if (++run.next == run.list.size()) {
            run.at_end = true;
        } else {
            run.from = run.list[run.next];
            // Listed lines (a sort's) lie anywhere: the memory is asked for one a few lines
            // ahead, so its reads overlap with the copies before it.
            if (run.next + kListEntryAhead < run.list.size())
                __builtin_prefetch(&cache.Entry(run.list[run.next + kListEntryAhead].block));
            if (run.next + kListAhead < run.list.size())
                PrefetchListedLine(cache, run.list[run.next + kListAhead]);
        }
        return 0;
    }
    if (SameLine(run.from, run.last)) {
        run.at_end = true;
        return 0;
    }
    int rc = NextLine(cache, &run.from, *run.source);
    if (rc == kErrBottomOfFile) run.at_end = true;
    return rc == kErrBottomOfFile ? 0 : rc;
}

// One step of a run: with `single`, one line through hCopyLine; otherwise as many whole lines
// as fit are appended to the destination's block behind the destination line (its block is
// split after it first), with one position adjustment for all of them. The destination ends
// on the last line copied.
int hqlinecopy(EditBuffer& b, LinePosition* destination, LineRunCopy& run, bool single) {
    BlockCache& cache = b.cache;
    Piece last;
    int rc = LocateLastPiece(b, *destination, &last);
    if (rc < 0) return rc;
    // A line that runs on into the next block, or a first piece that is not the line's only
    // one, is not a place to append whole lines behind.
    const bool spans = last.block != destination->block;
    if (single || spans) {
        bool convert = run.convert;
        if (!convert && !run.list.empty()) {
            const uint8_t* text = nullptr;
            const int64_t length = GetLineText(cache, &text, true, run.from, *run.source);
            if (length < 0) return int(length);
            convert = AddsLineEnd(run, text, length);
        }
        rc = hCopyLine(b, destination, *run.source, run.from, convert);
        if (rc < 0) return rc;
        const int64_t length = QueryLineLength(cache, true, *destination, b.store);
        run.bytes += length + 8;
        ++run.lines;
        return AdvanceSource(cache, run);
    }
    if (last.k != BlockImageOf(b, last.block).entry_count() - 1) {
        rc = SplitBlockAt(b, last.block, last.k + 1, 0);
        if (rc < 0) return rc;
    }
    const int32_t block = last.block;
    const int32_t area = AreaSize(b);
    const int32_t first_new = last.k + 1;
    const int64_t first_offset = last.offset + last.length;
    int32_t added = 0;
    int64_t added_bytes = 0;
    while (!run.at_end) {
        // A source line lying whole in a resident block is read where it lies, which loads
        // nothing, while the destination block is resident. Otherwise the destination block
        // is fetched first: reading the source line through the cache then never evicts it
        // (the cache keeps at least three nodes), and the text pointer stays valid.
        const uint8_t* text = nullptr;
        uint32_t flags = 0;
        int64_t length = ResidentLineText(cache, run.from, &text, &flags);
        if (length >= 0 && BlockEntryOf(b, block).resident()) {
            if (run.convert) length = StripLineEnds(text, length, *run.source);
        } else {
            rc = LoadBlock(b, block);
            if (rc < 0) return rc;
            length = GetLineText(cache, &text, !run.convert, run.from, *run.source);
            if (length < 0) return int(length);
            flags = CurrentLineInfo().flags;
        }
        const bool add_end = AddsLineEnd(run, text, length);
        const int64_t n = length + (add_end ? run.eol_length : 0);
        BlockImage image = BlockImageOf(b, block);
        const uint8_t shift = image.attribute_shift();
        if (UsedSpace(b, block) + (n << shift) + kLineEntrySize >= area) break;
        const int64_t at = BlockEntryOf(b, block).byte_count;
        InsertBytes(b, block, at, n);
        uint8_t* to = image.text() + at;
        CopyBytes(to, text, size_t(length));
        if (add_end) CopyBytes(to + length, run.eol, size_t(run.eol_length));
        const uint32_t copied_flags = CopiedLineFlags(b, flags);
        InsertEntry(b, block, image.entry_count(), LineEntry{copied_flags, uint32_t(n), 0});
        CountLineFlags(copied_flags, b.store);
        MarkBlockDirty(b, block);
        b.store.size += n;
        added_bytes += n;
        ++added;
        run.bytes += n + 8;
        if ((rc = AdvanceSource(cache, run)) < 0) break;
    }
    if (added > 0) {
        SetLineCount(b, block);
        RecountImaginary(b, block);
        MarkBlockDirty(b, block);
        const int32_t line_number =
            destination->line_number >= 0 ? destination->line_number + 1 : -1;
        LinePosition edit_point{block, int32_t(first_offset), -first_new, last.base, line_number};
        AdjustPositions(b, added, added_bytes, -1, edit_point, 0);
        MarkBufferModified(b);
        const int32_t last_k = first_new + added - 1;
        *destination =
            LinePosition{block, PieceOffset(b, block, last_k), -last_k, last.base,
                         destination->line_number >= 0 ? destination->line_number + added : -1};
        run.lines += added;
        return rc;
    }
    if (rc < 0) return rc;
    // Not even one line fits behind: that line goes through the line inserter, which makes
    // room for it.
    return hqlinecopy(b, destination, run, true);
}

// Whether CopyRangeBlocks should copy this range: its lines keep their bytes, and it reaches
// past its first block, so that whole blocks are worth copying.
bool CopiesBlockWise(EditBuffer& destination, TextStore& source, const LineRunCopy& run,
                     const LinePosition& first, const LinePosition& last) {
    EditBuffer from{destination.cache, source};
    return !run.convert && first.block != last.block && !IsLineZero(from, first);
}

}  // namespace

namespace {

// What the copiers of many lines share: `copy` writes the lines after *destination_position
// (batched: no blocks joined, no notifications) and returns 0 or an error, setting `*front`
// to the block the copies were linked in behind when it made new blocks for them; the lines
// it reports copied are then announced once, the blocks around the first and the last copy
// may join, and the copies become one undo step.
template <typename Copy>
int CopyAsOneStep(EditBuffer& destination, LinePosition* destination_position,
                  int32_t* copied_lines, Copy copy) {
    BlockCache& cache = destination.cache;
    *copied_lines = 0;
    int64_t point_offset = 0;
    int32_t point_down = 0;
    const bool undo = RecordsUndo(destination);
    if (undo) {
        int rc =
            QueryPoint(cache, &point_offset, &point_down, *destination_position, destination.store);
        if (rc < 0) return rc;
    }
    int rc = ComputeLineNumber(cache, destination_position, destination.store,
                               LineNumberMode::kRead, nullptr);
    if (rc < 0) return rc;
    const int32_t first_line = destination_position->line_number + 1;
    int32_t front = -1;
    {
        UndoPause pause(destination);
        EditBatch batch(destination);
        InsertNoticesHeld held(destination);
        rc = copy(&front);
    }
    if (*copied_lines > 0 && destination.hooks != nullptr) {
        destination.hooks->LinesInserted(first_line, *copied_lines);
    }
    if (rc < 0) {
        // The copies made before the failure stay, and no record names them.
        if (undo && *copied_lines > 0) destination.undo->RecordLost();
        return rc;
    }
    if (front >= 0) JoinWithNextBlock(destination, front, destination_position);
    JoinWithNextBlock(destination, destination_position->block, nullptr);
    if (undo) {
        int64_t last_offset;
        int32_t last_down;
        int recorded =
            QueryPoint(cache, &last_offset, &last_down, *destination_position, destination.store);
        if (recorded >= 0) {
            recorded =
                destination.undo->LinesCopied(point_offset, point_down, last_offset, last_down);
        }
        CheckUndoRecord(destination, recorded);
    }
    return 0;
}

// Whether the line at `position` is the last entry of its block (and does not go on into the
// next): lines appended behind it then need no block split.
bool EndsItsBlock(EditBuffer& b, const LinePosition& position) {
    if (LoadBlock(b, position.block) < 0) return false;
    const BlockImage image = BlockImageOf(b, position.block);
    return -position.line_index == image.entry_count() - 1 && !image.continues();
}

// Copies the run's lines, filling whole blocks where it can. The first lines, up to a block's
// worth, go in one by one, into the destination's block where they fit, unless the
// destination line already ends its block (as after an earlier run).
int CopyRunLines(EditBuffer& destination, LinePosition* destination_position, LineRunCopy& run,
                 int32_t* copied_lines) {
    int rc = 0;
    const bool appends = EndsItsBlock(destination, *destination_position);
    while (rc >= 0 && !run.at_end) {
        const bool single = !appends && run.bytes < AreaSize(destination);
        rc = hqlinecopy(destination, destination_position, run, single);
    }
    *copied_lines = run.lines;
    return rc;
}

}  // namespace

int CopyLineRun(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
                const LinePosition& first, const LinePosition& last, int32_t* copied_lines) {
    BlockCache& cache = destination.cache;
    return CopyAsOneStep(destination, destination_position, copied_lines, [&](int32_t* front) {
        LineRunCopy run = StartRun(source, destination.store);
        run.from = first;
        run.last = last;
        if (CopiesBlockWise(destination, source, run, first, last)) {
            return CopyRangeBlocks(destination, destination_position, source, first, last,
                                   copied_lines, front);
        }
        if (&source != &destination.store) {
            return CopyRunLines(destination, destination_position, run, copied_lines);
        }
        // Within one buffer the source's place is kept as line numbers: every line copied in
        // front of a source line moves it down by one.
        LinePosition a = first, z = last;
        int rc;
        if ((rc = ComputeLineNumber(cache, &a, source, LineNumberMode::kRead, nullptr)) < 0 ||
            (rc = ComputeLineNumber(cache, &z, source, LineNumberMode::kRead, nullptr)) < 0) {
            return rc;
        }
        const int32_t after = destination_position->line_number;
        for (int32_t i = 0; i <= z.line_number - a.line_number; ++i) {
            const int32_t shift = a.line_number + i > after ? i : 0;
            rc = GotoLine(cache, a.line_number + i + shift, &run.from, source);
            if (rc < 0) break;
            rc = hCopyLine(destination, destination_position, source, run.from, run.convert);
            if (rc < 0) break;
            ++*copied_lines;
        }
        return rc;
    });
}

int CopyLineList(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
                 std::span<const LinePosition> lines, int32_t* copied_lines) {
    return CopyAsOneStep(destination, destination_position, copied_lines, [&](int32_t*) {
        if (lines.empty()) return 0;
        LineRunCopy run = StartRun(source, destination.store);
        run.list = lines;
        run.from = lines[0];
        return CopyRunLines(destination, destination_position, run, copied_lines);
    });
}

}  // namespace engine
