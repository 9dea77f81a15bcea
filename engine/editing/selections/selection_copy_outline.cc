/*
 * Fits the outline flags of copied lines to the place they land in, in two steps around the copy.
 * ReadCopyOutline takes a snapshot of the flags at the cursor and in the source while both still
 * stand as they were; FixCopiedOutline then chooses one level shift, a clearing or nothing from
 * that snapshot. The chosen change is applied line by line to what the begin record marks by then,
 * so the selection must already mark the copy.
 */
#include "engine/editing/selections/selection_copy_outline.h"

#include <algorithm>

#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selection_walk.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint32_t kOutlineBits = 0x1FF000;
constexpr uint32_t kHiddenLine = 0x1000;
constexpr uint32_t kExpandedMarker = 0x2000;
constexpr uint32_t kCollapsedMarker = 0x4000;
// The level field 0x1f8000 is six bits wide, so a larger level would spill into the bits above it.
constexpr int32_t kMaxLevel = 63;
// The source scan looks at this many lines at most: a copy of a long run is decided by its
// first lines (bounded work before every copy).
constexpr int32_t kScannedLines = 101;

int32_t LevelOf(uint32_t flags) {
    return int32_t((flags & kOutlineLevelBits) >> kOutlineLevelShift);
}

// A failed read counts as no flags, so such a line is treated as a shown line of level 0.
uint32_t FlagsOf(BufferRecord* buffer, const LinePosition& line) {
    const int64_t flags = QueryLineFlags(TextCache(), line, *buffer->text);
    return flags < 0 ? 0 : uint32_t(flags);
}

// Calls `op` on every line the selection marks; a character selection whose end stands in
// column 0 of a later line (non-inclusive) does not reach that line.
template <typename Op>
int ForMarkedLines(PositionRecord* begin, Op op) {
    BufferRecord* buffer = begin->buffer;
    const PositionRecord* end = SelectionEndRecord(begin);
    int32_t lines = LineNumberOf(buffer, LineOf(*end)) - LineNumberOf(buffer, LineOf(*begin)) + 1;
    if (begin->selection_type == kSelectionChar && lines > 1 && end->column == 0 &&
        (begin->selection_flags & kSelectionNonInclusive)) {
        --lines;
    }
    LinePosition line = LineOf(*begin);
    for (int32_t i = 0; i < lines; ++i) {
        const int rc = op(line);
        // Lines changed before a failure stay changed.
        if (rc < 0) return rc;
        if (i + 1 < lines && NextLine(TextCache(), &line, *buffer->text) != 0) break;
    }
    return 0;
}

// Moves the level of every marked line by `delta` (kept within 0 .. 63), and hides them.
int ShiftLevels(PositionRecord* begin, int32_t delta, bool hide) {
    BufferRecord* buffer = begin->buffer;
    BufferEdit edit(buffer);
    return ForMarkedLines(begin, [&](const LinePosition& line) {
        const uint32_t flags = FlagsOf(buffer, line);
        // Clamping can flatten the copy: with a delta of -3, levels 2 and 5 become 0 and 2.
        const int32_t level = std::clamp(LevelOf(flags) + delta, 0, kMaxLevel);
        uint32_t changed = (flags & ~kOutlineLevelBits) | (uint32_t(level) << kOutlineLevelShift);
        if (hide) changed |= kHiddenLine;
        return changed == flags ? 0 : SetLineFlagBits(edit.edit(), line, changed, 0, 0);
    });
}

int ClearOutline(PositionRecord* begin) {
    BufferRecord* buffer = begin->buffer;
    BufferEdit edit(buffer);
    return ForMarkedLines(begin, [&](const LinePosition& line) {
        if ((FlagsOf(buffer, line) & kOutlineBits) == 0) return 0;
        return SetLineFlagBits(edit.edit(), line, 0, 0, kOutlineBits);
    });
}

}  // namespace

CopyOutline ReadCopyOutline(const SelectionOpContext& op) {
    CopyOutline outline;
    BufferRecord* source = op.buffer;
    const LinePosition cursor_line = LineOf(*op.view);
    outline.cursor_flags = FlagsOf(op.view_buffer, cursor_line) & kOutlineBits;
    if (outline.cursor_flags != 0) {
        LinePosition next = cursor_line;
        // At the buffer's last line following_flags stays 0, which later reads as shown and level
        // 0.
        if (NextLine(TextCache(), &next, *op.view_buffer->text) == 0) {
            outline.following_flags = FlagsOf(op.view_buffer, next);
        }
    }
    const bool whole_lines = op.begin_column == 0 && op.end_column == 0 &&
                             (op.begin->selection_flags & kSelectionNonInclusive);
    outline.true_character = op.type == kSelectionChar && !whole_lines;
    LinePosition line = LineOf(*op.begin);
    outline.source_flags = FlagsOf(source, line);
    const int32_t lines = LineNumberOf(source, LineOf(*op.end)) - LineNumberOf(source, line) + 1;
    for (int32_t i = 0; i < lines && i < kScannedLines; ++i) {
        // In a true character selection of three lines only the middle one is looked at; with one
        // or two lines none is, and source_has_bits stays false.
        const bool partial = outline.true_character && (i == 0 || i + 1 == lines);
        if (!partial && (FlagsOf(source, line) & kOutlineBits) != 0) {
            outline.source_has_bits = true;
            break;
        }
        if (NextLine(TextCache(), &line, *source->text) != 0) break;
    }
    return outline;
}

int FixCopiedOutline(const CopyOutline& outline, PositionRecord* begin) {
    const uint32_t cursor = outline.cursor_flags;
    if (cursor == 0) {
        return outline.true_character && outline.source_has_bits ? ClearOutline(begin) : 0;
    }
    if (outline.true_character) return 0;
    const int32_t source_level = LevelOf(outline.source_flags);
    const bool heading = (cursor & (kExpandedMarker | kCollapsedMarker)) != 0;
    // The first source line sets the shift for all. With a heading of level 2 at the cursor and
    // source levels 4 and 5, delta is 2 + 1 - 4 = -1, giving 3 and 4.
    const int32_t delta = LevelOf(cursor) + (heading ? 1 : 0) - source_level;
    // Tested before the hidden bit, so a collapsed heading that is itself hidden still takes the
    // copy as its children.
    if (cursor & kCollapsedMarker) return ShiftLevels(begin, delta, true);
    if (cursor & kExpandedMarker) return ShiftLevels(begin, delta, false);
    if (cursor & kHiddenLine) {
        if (outline.following_flags & kHiddenLine) return ShiftLevels(begin, delta, true);
        // The cursor's line ends a hidden part here, so its own level is passed over: with the
        // following line at level 1 and the source at 2, the shift is -1.
        return ShiftLevels(begin, LevelOf(outline.following_flags) - source_level, false);
    }
    return ShiftLevels(begin, delta, false);
}

}  // namespace engine
