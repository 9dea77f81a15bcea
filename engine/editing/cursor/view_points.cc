/*
 * Moves a view to a byte offset in the buffer and reports the cursor's offset, in two countings:
 * plain offsets cover all lines, real offsets leave out the bytes of imaginary lines. A move works
 * on a copy of the position, falls back to the bottom line when the offset cannot be reached, then
 * settles row and line number, and last puts the cursor column on the byte. The real-offset
 * exports take the plain path while the store has no imaginary lines, because both countings then
 * agree.
 */
#include "engine/editing/cursor/view_points.h"

#include <algorithm>
#include <cstdlib>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint32_t kMovedToPoint = 0x10B0;

// A position holds its line as a block's base offset plus the line's offset in that block: base
// 4096 and offset 120 give 4216.
int64_t LineStart(const PositionRecord* p) {
    return p->block_base + p->line_offset;
}

// The real offset of the position's line start: its offset less the imaginary lines' bytes
// before it.
int64_t RealLineStart(const PositionRecord* p) {
    BlockCache& cache = TextCache();
    TextStore& store = StoreOf(p);
    int64_t imaginary = SumImaginaryBytes(cache, p->block, store);
    BlockNode* node;
    // Adds the imaginary lines of the position's own block to the sum for the blocks before it. If
    // the block cannot be read, this share is left out.
    if (GetBlock(cache, p->block, store, &node) == 0) {
        BlockImage image = cache.View(node);
        // `line_index` counts downwards from 0, so its negative is the number of lines before this
        // one in the block: index -3 looks at entries 0, 1 and 2.
        for (int32_t k = 0; k < -p->line_index; ++k) {
            if (image.entry(k).flags & kLineImaginary) imaginary += image.entry_length(k);
        }
    }
    return LineStart(p) - imaginary;
}

// The cursor's byte within its line, 0-based: the physical column under it, limited to the
// line's text.
int64_t CursorByteInLine(const PositionRecord* p) {
    const int64_t length = QueryLineLength(TextCache(), false, LineOf(*p), StoreOf(p));
    const int32_t physical = TranslateViewColumn(p, p->column + 1, 'P');
    // The cursor may stand right of the text: with a length of 5 and physical column 9, byte 8 is
    // cut to 5, just after the last character. A negative length, which is an error, counts as 0.
    return std::clamp<int64_t>(int64_t(physical) - 1, 0, std::max<int64_t>(length, 0));
}

// Computes the line number and sets the row after a move of the window's position.
void FinishMove(WindowRecord* window, PositionRecord* position, int32_t row, int direction) {
    SetCursorRowFor(window, position, row, direction);
    LinePosition line = LineOf(*position);
    // When the number cannot be computed in this mode, the position keeps the line number it had.
    if (ComputeLineNumber(TextCache(), &line, StoreOf(position), LineNumberMode::kNoRead,
                          nullptr) == 0) {
        position->line_number = line.line_number;
    }
}

// The cursor column on the byte at `byte` (0-based) of the view's line.
void PutCursorOnByte(PositionRecord* view, int64_t byte) {
    // The reverse of CursorByteInLine: byte 0 is asked for as physical column 1 and comes back as
    // cursor column 0.
    const int32_t column = TranslateViewColumn(view, int32_t(byte + 1), 'I') - 1;
    view->column = std::max(column, 0);
}

// The result is the error whether or not the bottom was reached, so callers can return it
// directly; if that move fails too, the position stays as it was.
int GotoBottomInstead(PositionRecord* position) {
    LinePosition line = LineOf(*position);
    if (GotoBottom(TextCache(), &line, StoreOf(position)) == 0) SetLine(position, line);
    return kErrInvalidPoint;
}

}  // namespace

// Moves the position alone, with 0 passed for the window's rows: cursor row, column and line
// number are left for the caller to settle. GotoPointInWindow does the row and number as well.
int GotoPoint(PositionRecord* position, int64_t offset, int32_t down) {
    LinePosition line = LineOf(*position);
    const int direction = offset < LineStart(position) ? -1 : 1;
    if (GotoOffset(TextCache(), &line, StoreOf(position), offset, down, 0, direction) < 0) {
        return GotoBottomInstead(position);
    }
    SetLine(position, line);
    return 0;
}

int GotoPointInWindow(WindowRecord* window, PositionRecord* position, int64_t offset,
                      int32_t down) {
    if (window == nullptr) window = CurrentWindow();
    LinePosition line = LineOf(*position);
    const int direction = offset < LineStart(position) ? -1 : 1;
    // GotoOffset gets a copy of the row to adjust, and the view's row is set from it in
    // FinishMove.
    int32_t row = position->cursor_row;
    int rc = GotoOffset(TextCache(), &line, StoreOf(position), offset, down, window->text_rows,
                        direction, &row);
    if (rc < 0) {
        rc = GotoBottomInstead(position);
    } else {
        SetLine(position, line);
    }
    // Needed after a failure too, because the fallback has moved the position to another line.
    FinishMove(window, position, row, direction);
    return rc;
}

int GotoRealOffsetInWindow(WindowRecord* window, int64_t real_offset) {
    if (window == nullptr) window = CurrentWindow();
    PositionRecord* view = window->current_view;
    const int64_t line_real = RealLineStart(view);
    const int direction = real_offset < line_real ? -1 : 1;
    // Must be read before the move is finished, since FinishMove overwrites the view's line
    // number.
    const int32_t number_before = view->line_number;
    LinePosition line = LineOf(*view);
    int rc = GotoRealOffset(TextCache(), &line, StoreOf(view), real_offset, line_real,
                            window->text_rows, direction);
    if (rc < 0) {
        rc = GotoBottomInstead(view);
    } else {
        SetLine(view, line);
    }
    // Near moves keep the line on the screen; a far one keeps the row.
    int32_t row = view->cursor_row;
    LinePosition numbered = LineOf(*view);
    // A negative number before the move means that the distance is unknown, and the row is kept.
    if (number_before >= 0 && ComputeLineNumber(TextCache(), &numbered, StoreOf(view),
                                                LineNumberMode::kNoRead, nullptr) == 0) {
        const int32_t moved = numbered.line_number - number_before;
        if (std::abs(moved) <= window->text_rows) row += moved;
    }
    FinishMove(window, view, row, direction);
    return rc;
}

int GotoPointAndColumn(WindowRecord* window, int64_t offset, int32_t down, int32_t line_number) {
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    const int rc = GotoPointInWindow(window, view, offset, down);
    MarkViewRefresh(view, kMovedToPoint);
    // After a failed move the view is on the bottom line, where the offset names no byte, so the
    // column is left alone.
    if (rc == 0) {
        // LineStart is taken after the move and so belongs to the new line: offset 1000 in a line
        // starting at 980 is byte 20.
        PutCursorOnByte(view, offset - LineStart(view));
        // A number given by the caller replaces the computed one; a negative value keeps what the
        // move found.
        if (line_number >= 0) view->line_number = line_number;
        if (OnLineZero(view)) LeaveTopLineFlag() = true;
    }
    return rc;
}

int64_t QueryOffset(const PositionRecord* position) {
    return LineStart(position) + CursorByteInLine(position);
}

int64_t QueryRealOffset(const PositionRecord* position) {
    const int64_t flags = QueryLineFlags(TextCache(), LineOf(*position), StoreOf(position));
    // The bytes of an imaginary line do not count, so any cursor column in it gives the line's
    // real start. A failed flag query is treated as an ordinary line.
    const bool imaginary = flags >= 0 && (flags & kLineImaginary) != 0;
    return RealLineStart(position) + (imaginary ? 0 : CursorByteInLine(position));
}

// 0 stands for the start of the buffer as well as for a missing view or a failed query.
// `*line_number` is written before the query, so it is set even when that fails, but not without a
// view.
int64_t QueryCursorPoint(int32_t* line_number) {
    PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr) return 0;
    if (line_number != nullptr) *line_number = view->line_number;
    int64_t offset = 0;
    int32_t down = 0;
    if (QueryPoint(TextCache(), &offset, &down, LineOf(*view), StoreOf(view)) < 0) return 0;
    return offset;
}

int NXGOTOPOINT(int32_t window_id, int64_t offset, int32_t down, int32_t line_number) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    return GotoPointAndColumn(call.window(), offset, down, line_number);
}

// Returns 0 on each path; without a view or after a failed query the error goes to the macro
// services, `*offset` becomes 0 and `*down` is not written. An id that names no window writes
// neither.
int NXQPOINT(int32_t window_id, int64_t* offset, int32_t* down, char option) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return 0;
    PositionRecord* view = call.view();
    int rc = view == nullptr ? kErrNotAllowedOnObject : 0;
    int64_t point = 0;
    int32_t count = 0;
    if (rc == 0) rc = QueryPoint(TextCache(), &point, &count, LineOf(*view), StoreOf(view));
    if (rc < 0) {
        *offset = 0;
        Macros().HandleRunTimeError(rc);
        return 0;
    }
    if (option == 'L' || option == 'l') {
        // Uses the reading mode, unlike FinishMove, and stores the number in the view, so this
        // query also refreshes the view's own line number.
        LinePosition line = LineOf(*view);
        ComputeLineNumber(TextCache(), &line, StoreOf(view), LineNumberMode::kRead, nullptr);
        view->line_number = line.line_number;
        *offset = line.line_number;
    } else {
        *offset = point;
    }
    *down = count;
    return 0;
}

int64_t NXQOFFSET(int32_t window_id) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    if (call.view() == nullptr) return kErrNotAllowedOnObject;
    return QueryOffset(call.view());
}

int64_t NXQROFFSET(int32_t window_id) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    PositionRecord* view = call.view();
    if (view == nullptr) return kErrNotAllowedOnObject;
    // Spares the walk over blocks and entries that RealLineStart needs.
    if (StoreOf(view).imaginary_lines == 0) return QueryOffset(view);
    return QueryRealOffset(view);
}

int NXGOTOROFFSET(int32_t window_id, int64_t real_offset) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    PositionRecord* view = call.view();
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (StoreOf(view).imaginary_lines == 0) {
        // The -1 leaves the line number computed by the move in place.
        return GotoPointAndColumn(call.window(), real_offset, 0, -1);
    }
    const int rc = GotoRealOffsetInWindow(call.window(), real_offset);
    MarkViewRefresh(view, kMovedToPoint);
    if (rc == 0) {
        // The real line start is computed again here because the move has changed the view's line.
        PutCursorOnByte(view, real_offset - RealLineStart(view));
        if (OnLineZero(view)) LeaveTopLineFlag() = true;
    }
    return rc;
}

}  // namespace engine
