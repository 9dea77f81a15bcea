/*
 * Turns the active selection into line offsets, byte bounds and display columns, then judges
 * search candidates against them. Prepare must run first and return true, since the two later
 * tests read the bounds it stores. Place takes the candidate's position from the global read
 * cursor, so that cursor has to stand on the candidate's start.
 */
#include "engine/editing/search/search_selection.h"

#include <algorithm>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selections.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/read_cursor.h"

namespace engine {

namespace {

int64_t LineStartOffset(const PositionRecord* p) {
    return p->block_base + p->line_offset;
}

// The 0-based byte of the line under the position's 0-based display column.
int64_t ByteOfColumn(const PositionRecord* p) {
    return int64_t(TranslateViewColumn(p, p->column + 1, 'P')) - 1;
}

}  // namespace

bool SearchSelection::Prepare(const PositionRecord* view, int32_t direction, int* status) {
    *status = 0;
    const int32_t handle = ActiveSelection();
    const PositionRecord* begin = handle >= 0 ? SelectionBegin(handle) : nullptr;
    if (begin == nullptr || begin->selection_type == 0 || begin->buffer != view->buffer) {
        return false;
    }
    // A single mark is its own end; otherwise the end follows the start in the buffer's ring.
    const PositionRecord* end = IsSingleMark(begin) ? begin : begin->buffer_next;
    if (end == nullptr) return false;
    type_ = begin->selection_type;
    direction_ = direction < 0 ? -1 : 1;
    first_line_ = LineStartOffset(begin);
    last_line_ = LineStartOffset(end);
    const int64_t whole = QueryLineLength(TextCache(), true, LineOf(*end), StoreOf(end));
    past_lines_ = last_line_ + std::max<int64_t>(whole, 0);
    first_byte_ = ByteOfColumn(begin);
    last_byte_ = ByteOfColumn(end);
    if (begin->selection_flags & kSelectionNonInclusive) --last_byte_;
    block_first_ = begin->column + 1;
    block_last_ = end->column + 1;
    // The result is still true here, so the caller must test the status as well.
    if (type_ == kSelectionBlock && block_last_ < block_first_) *status = kErrStringNotFound;
    return true;
}

SelectionPlace SearchSelection::Place(int32_t length) const {
    const int64_t in_line = PosQLineOffset();
    const int64_t line = PosQOffset() - in_line;
    // -1 before the selection in text order, 1 after it, 0 on its lines.
    int order = line < first_line_ ? -1 : line > last_line_ ? 1 : 0;
    bool outside = false;
    if (order == 0 && type_ == kSelectionChar) {
        // An empty candidate is tested by the byte before it: with last byte 4, one at byte 5 is
        // still inside, while one right at the first byte counts as before the selection in the
        // text.
        const int64_t tested = length == 0 ? in_line - 1 : in_line;
        if (line == first_line_ && tested < first_byte_) order = -1;
        if (line == last_line_ && tested > last_byte_) order = 1;
    } else if (order == 0 && type_ == kSelectionBlock) {
        const int32_t first = NXPOSQCOL();
        // A candidate of 3 at column 10 covers columns 10 to 12; an empty one still takes up one
        // column.
        const int32_t last = first + std::max(length, 1) - 1;
        outside = first < block_first_ || last > block_last_;
    }
    if (order == 0) return outside ? SelectionPlace::kOutside : SelectionPlace::kInside;
    return order == direction_ ? SelectionPlace::kBeyond : SelectionPlace::kBefore;
}

bool SearchSelection::Left(int64_t offset, int64_t reach) const {
    // With the lines ending at 500 and a reach of 20, a forward scan goes on until 520.
    return direction_ > 0 ? offset >= past_lines_ + reach : offset < first_line_;
}

}  // namespace engine
