/*
 * Moves a view over the buffer's lines and works out the screen row its cursor line ends up on. A
 * typical motion copies the view's line position, walks the copy with the storage layer's line
 * functions, writes it back with SetLine and then hands the wanted row to PlaceCursorRow, which
 * applies scroll style and margin. PageMove and NXTOP set the row themselves instead. The scroll
 * settings live in one global shared by the windows, and GotoLineCentered replaces its style for
 * the length of a call. MoveLinesAndSetRow and PageMove store the line reached even when the
 * motion fails, so an error does not mean the view stood still.
 */
#include "engine/editing/cursor/cursor_rows.h"

#include <algorithm>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// How the cursor's row is placed: the scroll settings in force, and whether a view was put on
// line 0 since the last command step (set by every move there; the next step reads and clears
// it).
struct CursorRowPlacement {
    ScrollSettings scrolling;
    bool leave_top_line = false;
};
CursorRowPlacement g_row_placement;

// Bits for MarkViewRefresh; 0x1010 joins a new row with a moved cursor, and 0x90 joins a moved
// cursor with scrolled text.
constexpr uint32_t kScrolled = 0x80;
constexpr uint32_t kRowSet = 0x1010;
constexpr uint32_t kNewRow = 0x1000;
constexpr uint32_t kMovedAndScrolled = 0x90;
constexpr uint32_t kBufferRedrawLine = 0x40;  // buffer bit: the cursor line is drawn again

// A line whose flags cannot be read counts as visible, so the loops that skip hidden lines stop at
// a read error instead of going on.
bool LineHidden(const PositionRecord* view, const LinePosition& line) {
    const int64_t flags = QueryLineFlags(TextCache(), line, StoreOf(view));
    return flags >= 0 && (flags & kLineHidden) != 0;
}

int StepLine(const PositionRecord* view, LinePosition* line, LineStep step) {
    return step == LineStep::kNext ? NextLine(TextCache(), line, StoreOf(view))
                                   : PrevLine(TextCache(), line, StoreOf(view));
}

// Visible lines above the view's line, counting no further than `limit` of them; line 0
// counts only when `count_line_zero`.
int32_t VisibleLinesAbove(const PositionRecord* view, int32_t limit, bool count_line_zero) {
    LinePosition line = LineOf(*view);
    int32_t visible = 0;
    while (visible < limit) {
        if (PrevLine(TextCache(), &line, StoreOf(view)) < 0) break;
        const bool zero = line.block == StoreOf(view).first_block && line.line_index == 0;
        if (zero && !count_line_zero) break;
        if (!LineHidden(view, line)) ++visible;
    }
    return visible;
}

}  // namespace

// Hands out the live settings, not a copy: a change through the reference governs the next row
// placement in any window. During GotoLineCentered the style read here is 'C'.
ScrollSettings& Scrolling() {
    return g_row_placement.scrolling;
}

bool IsEditorTextWindow(const WindowRecord* window) {
    return window != nullptr && window->object_type == kTypeForm;
}

bool TopOfFileLineShown() {
    return (Options().flag_byte & kFlagTopOfFile) != 0;
}

bool& LeaveTopLineFlag() {
    return g_row_placement.leave_top_line;
}

namespace {

// SetCursorRow's body; inlined where the cursor steps a line, which every macro loop over the
// lines does.
[[gnu::always_inline]] inline void PlaceCursorRow(WindowRecord* window, int32_t wanted,
                                                  int direction) {
    // The margin is capped at the middle row at both edges, so the two limits cannot cross in a
    // small window. With 20 rows and margin 3, a wanted row of -1 becomes 3 and a wanted row of 18
    // moving down becomes 16. With margin 15 both limits become row 10.
    PositionRecord* view = window->current_view;
    const int32_t rows = window->text_rows;
    const int32_t half = rows / 2;
    // The view's refresh bits are gathered and marked once, on the way out.
    uint32_t marks = kRowSet;
    char style = g_row_placement.scrolling.style;
    int32_t margin = g_row_placement.scrolling.margin;
    if (window->object_type == kTypeList) {
        style = 'S';
        margin = 0;
    }
    const bool redraw_line = (view->buffer->refresh_flags & kBufferRedrawLine) != 0;
    int32_t row;
    // The margin at the top counts only while moving up, so a cursor already inside the margin is
    // not scrolled by a move down. A negative row is outside the window and scrolls in either
    // direction.
    if (wanted < 0 || (direction < 0 && wanted < margin)) {
        marks |= kScrolled;
        if (style == 'C') {
            view->cursor_row = half;
            MarkViewRefresh(view, marks);
            if (redraw_line) MarkBufferRefresh(view->buffer, 1);
            return;
        }
        row = std::min(margin, half);
    } else {
        const int32_t limit = std::max(rows - 1 - margin, half);
        // Here too the margin needs a matching direction: with 20 rows and margin 3, a wanted row
        // of 18 stays 18 for direction 0, while 20 or more scrolls whatever the direction.
        if ((wanted > limit && direction > 0) || wanted >= rows) {
            marks |= kScrolled;
            row = style == 'C' ? half : limit;
        } else {
            row = wanted;
            // The view's own redraw bit is added only when the row is kept; the scrolling cases
            // carry the scrolled bit instead. The buffer is marked in both.
            if (redraw_line) marks |= 1;
        }
    }
    MarkViewRefresh(view, marks);
    if (redraw_line) MarkBufferRefresh(view->buffer, 1);
    view->cursor_row = row;
}

}  // namespace

void SetCursorRow(WindowRecord* window, int32_t wanted, int direction) {
    PlaceCursorRow(window, wanted, direction);
}

void SetCursorRowFor(WindowRecord* window, PositionRecord* position, int32_t wanted,
                     int direction) {
    PositionRecord* own = window->current_view;
    // SetCursorRow works on the window's current view, so the position is swapped in for the call
    // and the old view put back afterwards. SetCursorRow must not change current_view, or that
    // change is lost here.
    window->current_view = position;
    SetCursorRow(window, wanted, direction);
    window->current_view = own;
}

// Call this after the view has been moved: the hidden-line count starts at the view's new line and
// walks back toward the old one. Without hidden lines the row is simply shifted by `lines`.
void ShiftCursorRow(WindowRecord* window, int32_t lines, int direction) {
    PositionRecord* view = window->current_view;
    int32_t row = view->cursor_row;
    if (StoreOf(view).hidden_lines == 0) {
        SetCursorRow(window, row + lines, direction);
        return;
    }
    // Count the visible lines between the old and the new place from the new one.
    LinePosition line = LineOf(*view);
    if (direction > 0 && lines > 0) {
        for (int32_t i = 0; i < lines && row < window->text_rows; ++i) {
            if (!LineHidden(view, line)) ++row;
            if (PrevLine(TextCache(), &line, StoreOf(view)) < 0) break;
        }
    } else if (lines < 0) {
        // The mirror case: the walk goes down from the new line, and it ends at row -1 because any
        // negative row is placed the same way.
        for (int32_t i = 0; i < -lines && row >= 0; ++i) {
            if (!LineHidden(view, line)) --row;
            if (NextLine(TextCache(), &line, StoreOf(view)) < 0) break;
        }
    }
    SetCursorRow(window, row, direction);
}

namespace {

// MoveLinesAndSetRow's body; inlined into MoveCursorLines.
[[gnu::always_inline]] inline int MoveLinesAndPlaceRow(WindowRecord* window, LineStep step,
                                                       int32_t count, VisibleMotion how) {
    PositionRecord* view = window->current_view;
    LinePosition line = LineOf(*view);
    int32_t row = view->cursor_row;
    int rc = 0;
    const TextStore& store = StoreOf(view);
    // Both buffer counts must be zero for this shortcut, because it takes one line for exactly one
    // row without looking at line flags. A failed step leaves the row as it was.
    if (count == 1 && store.hidden_lines == 0 && store.imaginary_lines == 0) {
        // Every line is visible and one row (the buffer's counts say no line is hidden or
        // imaginary): one step of the block walk, as a macro's loop over lines takes it. The
        // read cursor that MoveLinesVisible sets up pays off only for longer motions.
        rc = StepLine(view, &line, step);
        if (rc == 0) row += step == LineStep::kNext ? 1 : -1;
    } else {
        // Tested before the motion, while `line` is still the old cursor line: leaving a hidden
        // line marks the text as scrolled.
        if (LineHidden(view, line)) MarkViewRefresh(view, kScrolled);
        rc = MoveLinesVisible(TextCache(), StoreOf(view), &line, step, count, &row, how);
    }
    // The line is stored and the row placed even when rc is an error, so the view and its row
    // agree on wherever the motion stopped.
    SetLine(view, line);
    PlaceCursorRow(window, row, step == LineStep::kPrevious ? -1 : 1);
    return rc;
}

}  // namespace

int MoveLinesAndSetRow(WindowRecord* window, LineStep step, int32_t count, VisibleMotion how) {
    return MoveLinesAndPlaceRow(window, step, count, how);
}

int MoveCursorLines(LineStep step, int32_t count) {
    WindowRecord* window = CurrentWindow();
    if (TextView(window) == nullptr) return kErrNotAllowedOnObject;
    const int32_t row_before = window->current_view->cursor_row;
    const int rc = MoveLinesAndPlaceRow(window, step, count, VisibleMotion{true, false});
    const int32_t row = window->current_view->cursor_row;
    // A successful motion that ends on the same row means the text moved under the cursor. With 20
    // rows and no margin, one line down from row 19 wants row 20, is placed on 19 again and adds 1
    // to pending_scroll. The amounts add up over several motions, and opposite ones cancel.
    if (rc == 0 && count >= 0 && row == row_before && row >= 0) {
        window->pending_scroll += step == LineStep::kNext ? count : -count;
        window->scroll_row = row;
    }
    return rc;
}

namespace {

// A page over hidden lines: each visible line reached is one row; a failed step down backs up
// to the last visible line.
int PageOverHiddenLines(const PositionRecord* view, LinePosition* line, LineStep step,
                        int32_t pages, int32_t* delta) {
    const int direction = step == LineStep::kNext ? 1 : -1;
    for (int32_t i = 0; i < pages; ++i) {
        int rc = StepLine(view, line, step);
        while (rc == 0 && LineHidden(view, *line)) rc = StepLine(view, line, step);
        if (rc < 0) {
            if (step == LineStep::kPrevious) return rc;
            int up = 0;
            while (LineHidden(view, *line)) {
                up = StepLine(view, line, LineStep::kPrevious);
                if (up < 0) break;
            }
            return up;
        }
        *delta += direction;
    }
    return 0;
}

}  // namespace

int PageMove(WindowRecord* window, LineStep step) {
    PositionRecord* view = window->current_view;
    const int32_t rows = window->text_rows;
    // One line less than the window's height, so a page of 20 rows moves 19 lines and one line
    // stays in sight. A window of one row still moves by 1.
    const int32_t pages = std::max(rows - 1, 1);
    LinePosition line = LineOf(*view);
    int32_t delta = 0;
    int rc;
    if (StoreOf(view).hidden_lines > 0) {
        rc = PageOverHiddenLines(view, &line, step, pages, &delta);
    } else {
        rc = MoveLinesVisible(TextCache(), StoreOf(view), &line, step, pages, &delta,
                              VisibleMotion{true, false});
    }
    SetLine(view, line);
    if (rc == kErrBottomOfFile) {
        // The page stopped early, so the cursor goes down the screen by the rows really passed:
        // row 5 with delta 4 becomes 9, and the last row is the ceiling.
        view->cursor_row = std::min(view->cursor_row + delta, rows - 1);
        MarkViewRefresh(view, kNewRow);
        MarkViewRefresh(window->current_view, kMovedAndScrolled);
        return kErrBottomOfFile;
    }
    if (rc == kErrTopOfFile) MarkViewRefresh(view, kNewRow);
    if (step == LineStep::kPrevious && OnLineZero(view)) {
        // Off the top-of-file line onto the first visible line.
        LinePosition first = LineOf(*view);
        int down = StepLine(view, &first, LineStep::kNext);
        while (down == 0 && LineHidden(view, first)) down = StepLine(view, &first, LineStep::kNext);
        if (down < 0) {
            view->cursor_row = 0;
            rc = down;
        } else {
            SetLine(view, first);
            view->cursor_row = IsEditorTextWindow(window) && TopOfFileLineShown() ? 1 : 0;
            MarkViewRefresh(view, kNewRow);
            rc = 0;
        }
    }
    MarkViewRefresh(window->current_view, kMovedAndScrolled);
    return rc;
}

void LimitRowToLineNumber(WindowRecord* window) {
    PositionRecord* view = window->current_view;
    const bool zero_shown = IsEditorTextWindow(window) && TopOfFileLineShown();
    // A negative line_number means the number is not known; then, as with hidden lines, the rows
    // above have to be counted by walking.
    const bool fast = view->line_number >= 0 && StoreOf(view).hidden_lines == 0;
    int32_t row = view->cursor_row;
    if (zero_shown) {
        row = fast ? std::min(row, view->line_number) : VisibleLinesAbove(view, row, true);
    } else if (fast && view->line_number > 0) {
        row = std::min(row, view->line_number - 1);
    } else {
        row = VisibleLinesAbove(view, row, false);
    }
    if (row != view->cursor_row) {
        view->cursor_row = row;
        MarkViewRefresh(view, kNewRow);
    }
}

void CheckCursorRow(PositionRecord* view) {
    WindowRecord* window = GetWindowRecord(view->window_id);
    if (window == nullptr || window->current_view == nullptr) return;
    // Only asks for a refresh and leaves the row alone. The mark goes to the window's current
    // view, which need not be the view passed in.
    if (view->cursor_row >= window->text_rows) MarkViewRefresh(window->current_view, 0x1080);
}

void CheckWindowCursorRow(WindowRecord* window) {
    if (window->current_view != nullptr) CheckCursorRow(window->current_view);
}

void ClampCursorRow(PositionRecord* view) {
    WindowRecord* window = GetWindowRecord(view->window_id);
    if (window != nullptr && view->cursor_row >= window->text_rows) {
        // No refresh bit is set here, and a negative row is left as it is.
        view->cursor_row = window->text_rows - 1;
    }
}

int GotoLineCentered(WindowRecord* window, int32_t line, bool skip_imaginary) {
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    const ScrollSettings saved = g_row_placement.scrolling;
    // Only the style is replaced; the margin still takes part in deciding whether to scroll.
    // PlaceCursorRow overrides the style for a list box, so no centring happens there. Any return
    // added below must first restore `saved`.
    g_row_placement.scrolling.style = 'C';
    int rc;
    TextStore& store = StoreOf(view);
    if (skip_imaginary && store.imaginary_lines > 0) {
        LinePosition top;
        InitPositionAtBufferStart(&top, store);
        SetLine(view, top);
        view->cursor_row = 0;
        rc = MoveLinesAndSetRow(window, LineStep::kNext, line, VisibleMotion{true, true});
    } else {
        LinePosition target = LineOf(*view);
        rc = GotoLine(TextCache(), line, &target, store);
        // Past the end of the buffer the view still goes to the position GotoLine reached, and the
        // error is returned. Any other error leaves the view's line and row unchanged.
        if (rc >= 0 || rc == kErrBottomOfFile) {
            const int32_t from = view->line_number;
            SetLine(view, target);
            // Rows from the old line when it was known; else far enough to centre.
            const int32_t moved = from >= 0 ? target.line_number - from : window->text_rows;
            SetCursorRow(window, view->cursor_row + moved, moved >= 0 ? 1 : -1);
        }
    }
    if (OnLineZero(view)) g_row_placement.leave_top_line = true;
    g_row_placement.scrolling = saved;
    return rc;
}

int NXTOP() {
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    LinePosition line = LineOf(*view);
    int rc = PositionAtFirstLine(TextCache(), &line, StoreOf(view));
    if (rc < 0) return rc;
    SetLine(view, line);
    if (OnLineZero(view)) {
        view->cursor_row = TopOfFileLineShown() ? 0 : -1;
        g_row_placement.leave_top_line = true;
    } else {
        view->cursor_row = IsEditorTextWindow(window) && TopOfFileLineShown() ? 1 : 0;
    }
    view->column = 0;
    MarkViewRefresh(view, kMovedAndScrolled);
    return 0;
}

int NXBOTTOM() {
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    LinePosition line = LineOf(*view);
    int rc = GotoBottom(TextCache(), &line, StoreOf(view));
    if (rc < 0) return rc;
    SetLine(view, line);
    // Up a window height and down again: the row ends where that motion leaves the last line.
    const int32_t rows = window->text_rows;
    // In a long buffer with 20 rows, style 'S', no margin and nothing hidden, the way up ends on
    // row 0 and the way down on row 19, whichever row inside the window it began on.
    rc = MoveLinesAndSetRow(window, LineStep::kPrevious, rows, VisibleMotion{true, false});
    // Reaching the top is expected in a buffer shorter than the window, as is reaching the bottom
    // on the way back, so only other errors end the call.
    if (rc < 0 && rc != kErrTopOfFile) return rc;
    rc = MoveLinesAndSetRow(window, LineStep::kNext, rows, VisibleMotion{true, false});
    if (rc < 0 && rc != kErrBottomOfFile) return rc;
    // Comes after both motions because the column is computed from the line the view is then on.
    view->column = TranslateViewColumn(view, 0, 'L');
    MarkViewRefresh(view, 0x10);
    return 0;
}

}  // namespace engine
