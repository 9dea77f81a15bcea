/*
 * Reads and changes what is stored beside the text of lines: flag bits, old line numbers and
 * character colors. The exports resolve their window through WindowCall, check it, and then either
 * work on the cursor line directly or pass the view to the functions above them. Changes to lines
 * are made through a BufferEdit opened on the view's buffer, while reads go through the shared
 * text cache. A jump to an old number ends in SetCursorRow or GotoLineCentered, so the scroll
 * rules apply to it as well.
 */
#include "engine/editing/cursor/line_marks.h"

#include <algorithm>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_call.h"
#include "engine/storage/block_image.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint32_t kSettableFlags = 0x7FFE00;  // bits 0x200 to 0x400000
// These low eight bits are carried over from the line's current value in NXSETLINEFLAGS, whatever
// the caller's mask says.
constexpr uint32_t kColorState = 0xFF;         // the color coding's start state

int64_t OldNumber(const PositionRecord* view, const LinePosition& line) {
    return QueryOldLineNumber(TextCache(), line, StoreOf(view));
}

// The nearest line at or after (down) / at or before (up) the cursor line whose old number
// reaches n, skipping lines without one; `*steps` gets the lines walked, `*number` its number
// (0: none found).
LinePosition FindOldNumber(const PositionRecord* view, int32_t n, bool down, int32_t* steps,
                           int64_t* number) {
    LinePosition line = LineOf(*view);
    LinePosition found = line;
    *number = 0;
    // The cursor line itself is tested first, with 0 steps. Searching down for 7 over the old
    // numbers 4, 0, 9 stops at 9 after 2 steps. The first line that qualifies wins, even if a
    // later one has a closer number.
    for (int32_t walked = 0;; ++walked) {
        const int64_t old = OldNumber(view, line);
        // The test for a positive number matters most going up, where a line without a number
        // would otherwise pass as being at or below n.
        if (old > 0 && (down ? old >= n : old <= n)) {
            *number = old;
            *steps = walked;
            return line;
        }
        const int rc = down ? NextLine(TextCache(), &line, StoreOf(view))
                            : PrevLine(TextCache(), &line, StoreOf(view));
        // Without a match the cursor line is returned and `*steps` is not written, so callers must
        // look at `*number` first.
        if (rc < 0 || old < 0) return found;
    }
}

// The color exports' window check: an editor window with a view.
int ColorWindow(const WindowCall& call, PositionRecord** view) {
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    *view = call.view();
    // Stores the view before checking it, so callers may use it only when the result is 0.
    if (*view == nullptr || !IsEditorTextWindow(call.window())) return kErrNotAllowedOnObject;
    return 0;
}

}  // namespace

// Gives a 0-based index held within the line: with length 10, physical column 4 gives 3 and column
// 25 gives 9, the last byte. An empty line gives -1, as no byte exists there.
int64_t ColorByteAtCursor(const PositionRecord* view) {
    const int64_t length = QueryLineLength(TextCache(), false, LineOf(*view), StoreOf(view));
    const int32_t physical = TranslateViewColumn(view, view->column + 1, 'P');
    return std::min<int64_t>(length, physical) - 1;
}

int SetCursorTextColors(PositionRecord* view, const uint8_t* values, int64_t count) {
    const int64_t column = ColorByteAtCursor(view);
    MarkViewRefresh(view, 1);
    BufferEdit edit(view->buffer);
    return SetCharAttributes(edit.edit(), LineOf(*view), values, count, column, nullptr);
}

int32_t CursorTextColor(const PositionRecord* view) {
    const int64_t column = ColorByteAtCursor(view);
    // Covers an empty line and a failed length query alike; both read as color 0.
    if (column < 0) return 0;
    uint8_t value = 0;
    GetCharAttributes(TextCache(), StoreOf(view), LineOf(*view), &value, 1, column);
    return value;
}

int GotoOldLineNumber(WindowRecord* window, int32_t n) {
    PositionRecord* view = window->current_view;
    int32_t down_steps = 0;
    int32_t up_steps = 0;
    int64_t down_number = 0;
    int64_t up_number = 0;
    const LinePosition down = FindOldNumber(view, n, true, &down_steps, &down_number);
    LinePosition up = down;
    // The upward search is skipped on an exact match below. Otherwise both directions are needed,
    // since the nearer number may lie above.
    if (down_number != n) up = FindOldNumber(view, n, false, &up_steps, &up_number);
    bool take_up;
    // No old number was usable in either direction, so n is taken as a current line number,
    // counted without imaginary lines.
    if (down_number == 0 && up_number == 0) return GotoLineCentered(window, n, true);
    if (down_number == n) {
        take_up = false;
    } else if (down_number == 0) {
        take_up = true;
    } else {
        // The closer number wins and a tie goes down. For n = 50, numbers 48 above and 54 below
        // pick 48, while 48 and 52 pick 52.
        take_up = up_number != 0 && n - up_number < down_number - n;
    }
    const int32_t row_before = view->cursor_row;
    const int32_t row = take_up ? row_before - up_steps : row_before + down_steps;
    SetLine(view, take_up ? up : down);
    // Direction 0 for an upward jump keeps the top margin out of play: the text scrolls only if
    // the wanted row is negative.
    SetCursorRow(window, row, row >= row_before ? 1 : 0);
    return 0;
}

int SetAllOldLineNumbers(PositionRecord* view) {
    BufferEdit edit(view->buffer);
    LinePosition line;
    InitPositionAtBufferStart(&line, StoreOf(view));
    int32_t imaginary = 0;
    for (int32_t number = 1;; ++number) {
        int rc = NextLine(TextCache(), &line, StoreOf(view));
        if (rc == kErrBottomOfFile) return 0;
        if (rc < 0) return rc;
        const int64_t flags = QueryLineFlags(TextCache(), line, StoreOf(view));
        if (flags < 0) return int(flags);
        if (flags & kLineImaginary) ++imaginary;
        SetOldLineNumber(edit.edit(), line, uint32_t(number - imaginary));
    }
}

int64_t NXQLINEFLAGS(int32_t window_id) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    PositionRecord* view = call.view();
    if (view == nullptr) return kErrNotAllowedOnObject;
    const int64_t flags = QueryLineFlags(TextCache(), LineOf(*view), StoreOf(view));
    return flags < 0 ? flags : flags & kLineFlagsMask;
}

int NXSETLINEFLAGS(int32_t window_id, uint32_t flags, uint32_t mask) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    PositionRecord* view = call.view();
    if (view == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
    const int64_t current = QueryLineFlags(TextCache(), LineOf(*view), StoreOf(view));
    if (current < 0) return Macros().HandleRunTimeError(int32_t(current));
    if (mask == 0) mask = flags;
    MarkViewRefresh(view, 0x50);
    if (OnLineZero(view)) flags &= ~kLineHidden;
    // With current bits 0x600 and flags 0x200, mask 0x600 gives 0x200, because 0x400 is masked and
    // not given again; mask 0 gives 0x600.
    const uint32_t value = (flags & kSettableFlags) | (uint32_t(current) & (~mask | kColorState));
    BufferEdit edit(view->buffer);
    return SetLineFlagBits(edit.edit(), LineOf(*view), value, 0, 0);
}

// A window without a view yields 0 here, not an error, so the result does not tell whether
// anything moved.
int NXGOTOOLDLINENUMBER(int32_t window_id, int32_t n) {
    WindowCall call(window_id);
    if (call.view() == nullptr) return 0;
    return GotoOldLineNumber(call.window(), n);
}

int NXSETALLOLDLINENUMBERS(int32_t window_id) {
    WindowCall call(window_id);
    if (call.view() == nullptr) return 0;
    return SetAllOldLineNumbers(call.view());
}

int NXSETTEXTCOLOR(int32_t window_id, const uint8_t* color, int32_t count) {
    WindowCall call(window_id);
    PositionRecord* view = nullptr;
    const int rc = ColorWindow(call, &view);
    if (rc < 0) return rc;
    // The negated count is what sets this call apart from NXGETTEXTCOLOR. Widening before negating
    // keeps the smallest int32_t value from overflowing.
    return SetCursorTextColors(view, color, -int64_t(count));
}

// Stores colors at the cursor and returns none: `bytes` is input, passed on with its count as
// given.
int NXGETTEXTCOLOR(int32_t window_id, const uint8_t* bytes, int32_t count) {
    WindowCall call(window_id);
    PositionRecord* view = nullptr;
    const int rc = ColorWindow(call, &view);
    if (rc < 0) return rc;
    return SetCursorTextColors(view, bytes, count);
}

int32_t NXALLOCCOLOR(int32_t window_id) {
    WindowCall call(window_id);
    PositionRecord* view = nullptr;
    // A failed window check is reported as 0, not as a negative code as in the other color
    // exports.
    if (ColorWindow(call, &view) < 0) return 0;
    return Ui().AllocColorIndex();
}

int NXFREECOLOR(int32_t window_id, int32_t index) {
    WindowCall call(window_id);
    PositionRecord* view = nullptr;
    const int rc = ColorWindow(call, &view);
    if (rc < 0) return rc;
    // The window serves only for the check; the index is released through the user interface, not
    // through the view.
    Ui().FreeColorIndex(index);
    return 0;
}

}  // namespace engine
