/*
 * Keeps stored text positions valid while lines and bytes are inserted, removed, moved to another
 * block or merged. A position names its line by block, by entry (line k of a block has line_index
 * -k), by byte offset inside the block and by the block's base. The adjuster walks the circular
 * ring from its head, shifting records behind the edit and relocating those on removed lines. A
 * relocated record then goes through a check that may unlink a whole selection, so that check also
 * decides where the walk continues and when it ends. Column changes within a line are a separate
 * pass.
 */
#include "engine/editing/position_updates.h"

#include <cstdlib>
#include <vector>

#include "common/error_codes.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/text_store.h"

namespace engine {

// Counts links from first_block, so in a chain 4, 7, 2 block 2 has ordinal 2. A block that is not
// in the chain yields the chain's length.
int32_t BlockOrdinal(BlockCache& cache, const TextStore& store, int32_t block) {
    int32_t n = 0;
    for (int32_t b = store.first_block; b >= 0 && b != block; b = cache.Entry(b).next) ++n;
    return n;
}

namespace {

bool IsBegin(const PositionRecord* p) {
    return IsSelectionBegin(p);
}
bool IsEnd(const PositionRecord* p) {
    return IsSelectionEnd(p);
}

void RemoveFromRing(PositionRing& ring, PositionRecord* p) {
    // Null links mean the record is in no ring, so removing it twice is harmless.
    if (p->buffer_next == nullptr) return;
    if (p->buffer_next == p) {
        *ring.head = nullptr;
    } else {
        p->buffer_prev->buffer_next = p->buffer_next;
        p->buffer_next->buffer_prev = p->buffer_prev;
        if (*ring.head == p) *ring.head = p->buffer_next;
    }
    p->buffer_next = p->buffer_prev = nullptr;
}

void Deselect(PositionRing& ring, PositionRecord* begin) {
    // A custom handler replaces the default entirely: unlinking and clearing selection_type are
    // then its job.
    if (ring.deselect != nullptr) {
        ring.deselect(ring, begin);
        return;
    }
    PositionRecord* end = begin->buffer_next;
    const bool has_end = end != nullptr && IsEnd(end);  // asked while the pair is linked
    RemoveFromRing(ring, begin);
    if (has_end) {
        RemoveFromRing(ring, end);
        end->selection_type = 0;
    }
    begin->selection_type = 0;
}

bool SameLineRecord(const PositionRecord* a, const PositionRecord* b) {
    return a->block == b->block && a->line_offset == b->line_offset &&
           a->line_index == b->line_index;
}

// Line 0: the top pseudo line, where no selection end may stay.
bool OnTopLine(PositionRing& ring, const PositionRecord* p) {
    return p->block == ring.store.first_block && p->line_index == 0;
}

// Decides whether a selection survives an edit. `*next` becomes the record the walk goes on
// with; `*start` moves on when the record it named was dropped. True when the walk is over.
bool CheckSelectionAfterDelete(PositionRing& ring, PositionRecord* r, PositionRecord** start,
                               PositionRecord** next) {
    if (!IsBegin(r) && !IsEnd(r)) {
        *next = r->buffer_next;
        return *next == *start;
    }
    // The two ends of a selection are neighbours in the ring, begin first, so either one leads to
    // the other.
    PositionRecord* begin = IsBegin(r) ? r : r->buffer_prev;
    PositionRecord* end = begin->buffer_next;
    // A negative begin column is the mark AdjustBufferPositions sets when the selection's text is
    // gone.
    const bool dropped = begin->column < 0 || OnTopLine(ring, begin) || OnTopLine(ring, end) ||
                         (SameLineRecord(begin, end) && end->column < begin->column);
    if (!dropped) {
        *next = end;
        return false;  // the end record is visited next
    }
    // The successor and the ring tests must be read before Deselect, which clears the links of
    // both records.
    PositionRecord* after = end->buffer_next;
    const bool was_start = *start == begin || *start == end;
    const bool ring_ends = after == begin;
    Deselect(ring, begin);
    if (ring_ends || *ring.head == nullptr) return true;
    *next = after;
    // The walk stops on coming back to *start, so a start that has left the ring must be replaced
    // or the stop test would never match.
    if (was_start) {
        *start = after;
        return false;
    }
    return after == *start;
}

// The end column of a line: its imaginary length without line ends. Read through a copy of
// its own: the line engine may hold the shared line buffer and the read cursor meanwhile.
int32_t EndColumn(PositionRing& ring, const LinePosition& line) {
    const int64_t n = QueryLineLength(ring.cache, false, line, ring.store);
    // Covers an empty line as well as a failed length query.
    if (n <= 0) return 0;
    // Without tab stops, or when the copy fails, each byte counts as one column.
    if (ring.stops == nullptr) return int32_t(n);
    std::vector<uint8_t> text(static_cast<size_t>(n));
    const int64_t copied = GetLineCopyNoEol(ring.cache, text.data(), n, line, ring.store);
    if (copied < 0) return int32_t(n);
    return TranslateTextColumn(text.data(), copied, 0, 'L', ring.stops);
}

// Where a position on a removed line goes.
void MoveOffRemovedLines(PositionRing& ring, PositionRecord* p, int32_t lines, int64_t bytes,
                         const LinePosition& e, int mode) {
    // `lines` is negative here, so this is the positive count of removed lines.
    const int32_t removed = -lines;
    LinePosition before = e;
    const bool has_before = PrevLine(ring.cache, &before, ring.store) == 0;
    if (e.line_number >= 0 && e.line_number != kNoRenumber) {
        before.line_number = e.line_number - 1;
    } else {
        before.line_number = -1;
    }
    if (IsEnd(p)) {
        // To the end of the line before the removed range.
        if (!has_before) return;
        SetLine(p, before);
        if (p->column_follows_text) {
            // With 12 columns on the line before, the end goes to 12, or to 13 when the begin
            // record carries the non-inclusive flag.
            p->column = EndColumn(ring, before) +
                        ((p->buffer_prev->selection_flags & kSelectionNonInclusive) ? 1 : 0);
        }
        return;
    }
    if (IsBegin(p) && p->column_follows_text) p->column = 0;
    if (mode != 0) {
        if (has_before) SetLine(p, before);
        return;
    }
    // The first line after the removed range: in E's block when lines remain there.
    BlockNode* node;
    const int32_t ordinal_e = -e.line_index;
    if (GetBlock(ring.cache, e.block, ring.store, &node) < 0) return;
    if (ring.cache.View(node).entry_count() > ordinal_e + removed) {
        LinePosition stay = e;
        stay.line_number = e.line_number == kNoRenumber ? -1 : e.line_number;
        SetLine(p, stay);
        return;
    }
    // Else the first line of the next block, whose base shrinks by the bytes removed.
    LinePosition last = e;
    // Summing the lengths of all entries but the last gives the last entry's offset; stepping on
    // from there crosses into the next block.
    BlockImage image = ring.cache.View(node);
    const int32_t last_k = image.entry_count() - 1;
    int32_t offset = 0;
    for (int32_t k = 0; k < last_k; ++k) offset += int32_t(image.entry_length(k));
    last.line_offset = offset;
    last.line_index = -last_k;
    if (NextLine(ring.cache, &last, ring.store) == 0) {
        // The removed bytes are gone from the text before it.
        last.line_number = e.line_number == kNoRenumber ? -1 : e.line_number;
        last.block_base += bytes;
        SetLine(p, last);
        return;
    }
    // Nothing follows the removed range, so the position falls back to the line before it.
    if (has_before) SetLine(p, before);
}

}  // namespace

void AdjustBufferPositions(PositionRing& ring, int32_t lines, int64_t bytes, int32_t target_block,
                           const LinePosition& e, int mode) {
    if (*ring.head == nullptr) return;
    PositionRecord* start = *ring.head;
    PositionRecord* p = start;
    const bool renumber = e.line_number != kNoRenumber;
    int32_t e_ordinal = -1;  // BlockOrdinal of E's block, computed when first needed
    for (;;) {
        PositionRecord* next = p->buffer_next;
        bool checked = false;
        // Moving lines to another block changes neither line numbers nor the bases of other
        // blocks, so this part is skipped for it.
        if (target_block < 0) {
            if (renumber && lines != 0 && p->line_number >= 0 && p->line_number >= e.line_number &&
                (lines > 0 || p->line_number > e.line_number - lines - 1 || mode == 2)) {
                p->line_number = e.line_number >= 0 ? p->line_number + lines : -1;
            }
            bool later = p->block_base > e.block_base;
            // Blocks can share a base when one of them holds no bytes, so chain order breaks the
            // tie. The chain walk is linear, hence E's ordinal is kept across records.
            if (!later && p->block_base == e.block_base && p->block != e.block) {
                if (e_ordinal < 0) e_ordinal = BlockOrdinal(ring.cache, ring.store, e.block);
                later = BlockOrdinal(ring.cache, ring.store, p->block) > e_ordinal;
            }
            if (later) p->block_base += bytes;
        }
        // Indexes run downwards, so <= selects E's line and the lines after it in the block.
        if (p->block == e.block && p->line_index <= e.line_index) {
            if (target_block >= 0) {
                p->block = target_block;
                // Entries are recounted from the new block's start: with E at -3 and no line
                // change, -5 becomes -2. What the offset loses the base gains, so their sum stays
                // the same.
                p->line_index = p->line_index - e.line_index - lines;
                p->line_offset = int32_t(p->line_offset - e.line_offset - bytes);
                p->block_base += bytes + e.line_offset;
            } else if (lines < 0 && -p->line_index <= -e.line_index - lines - 1) {
                PositionRecord* end = IsBegin(p) ? p->buffer_next : nullptr;
                const bool end_removed = end != nullptr && end->block == e.block &&
                                         end->line_index <= e.line_index &&
                                         -end->line_index <= -e.line_index - lines - 1;
                // When both ends lie on removed lines no text is left to select, so both are
                // marked with column -1 and the check below drops the pair.
                if (IsBegin(p) && (end_removed || p->column < 0)) {
                    p->column = -1;
                    if (end != nullptr) end->column = -1;
                } else {
                    MoveOffRemovedLines(ring, p, lines, bytes, e, mode);
                }
                checked = true;
                if (CheckSelectionAfterDelete(ring, p, &start, &next)) return;
            } else if (mode != 2 && (lines != 0 || p->line_index < e.line_index)) {
                p->line_index -= lines;
                p->line_offset += int32_t(bytes);
            }
        }
        if (!checked && next == start) return;
        p = next;
        if (*ring.head == nullptr) return;
    }
}

void RebaseBlockPositions(PositionRing& ring, int32_t line_shift, int32_t byte_shift,
                          int32_t surviving, int32_t absorbed) {
    PositionRecord* start = *ring.head;
    if (start == nullptr) return;
    PositionRecord* p = start;
    do {
        if (p->block == absorbed) {
            p->block = surviving;
            p->line_index -= line_shift;
            p->line_offset += byte_shift;
            p->block_base -= byte_shift;
        }
        p = p->buffer_next;
    } while (p != start);
}

int AdjustColumnsOnLine(PositionRing& ring, int32_t a, int32_t d, int m, const LinePosition& line) {
    PositionRecord* start = *ring.head;
    if (start == nullptr) return 0;
    PositionRecord* p = start;
    do {
        PositionRecord* next = p->buffer_next;
        if (p->block == line.block && p->line_index == line.line_index && p->column_follows_text) {
            // A selection end exactly at column a stays put, while another position there moves:
            // inserting at 5 leaves an end at 5 alone but shifts a cursor at 5.
            const int32_t e = IsEnd(p) ? 1 : 0;
            if (a <= p->column - e) {
                if (m > 0) {
                    LinePosition moved = LineOf(*p);
                    int rc = NextLine(ring.cache, &moved, ring.store);
                    if (rc < 0) return rc;
                    SetLine(p, moved);
                    // For a split at column 10 with d = 4, column 12 becomes 6 on the next line.
                    p->column = p->column + d - a;
                } else if (m < 0) {
                    LinePosition moved = LineOf(*p);
                    int rc = PrevLine(ring.cache, &moved, ring.store);
                    // A failed line move ends the pass at once; records visited earlier keep their
                    // new places.
                    if (rc < 0) return rc;
                    SetLine(p, moved);
                    p->column += d;
                } else if (d >= 0) {
                    p->column += d;
                } else if (p->column > a - d - 1) {
                    p->column += d;
                } else {
                    p->column = a;
                }
            }
        }
        p = next;
    } while (p != start);
    return 0;
}

}  // namespace engine
