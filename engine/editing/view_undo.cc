/*
 * Lets the undo log read and move a window's view and change its buffer, and runs undo, redo and
 * status requests through that log. A request builds two short-lived adapters, one over the view's
 * buffer and one over the window, and passes both on. The open undo step is closed before a status
 * query or a replay, using adapters of its own that are gone before the caller builds new ones.
 */
#include "engine/editing/view_undo.h"

#include "common/error_codes.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/view_points.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_step.h"

namespace {

constexpr uint32_t kRefreshCursorLine = 0x40;

}  // namespace

// The view is taken once, here, so an adapter must not be kept across a change of the window's
// current view.
WindowUndoView::WindowUndoView(WindowRecord* window)
    : window_(window), view_(window->current_view) {}

void WindowUndoView::DisplayWords(int32_t words[kUndoDisplayWords]) {
    const int32_t mine[kDisplayWordCount] = {view_->column,      view_->cursor_row,
                                             view_->left_edge,   view_->hex_display,
                                             view_->display_word, view_->row_hint};
    // Both counts bound the copy, so neither array is overrun if they ever differ.
    for (int i = 0; i < kUndoDisplayWords && i < kDisplayWordCount; ++i) words[i] = mine[i];
}

TextPoint WindowUndoView::LinePoint() {
    TextPoint point;
    QueryPoint(TextCache(), &point.offset, &point.down, LineOf(*view_), StoreOf(view_));
    return point;
}

uint8_t WindowUndoView::HexDigit() {
    return view_->hex_digit;
}
int32_t WindowUndoView::HexTop() {
    return view_->hex_top;
}
void WindowUndoView::SetHexDigit(uint8_t digit) {
    view_->hex_digit = digit;
}
void WindowUndoView::SetHexTop(int32_t top) {
    view_->hex_top = top;
}
void WindowUndoView::MarkRefresh(uint32_t bits) {
    MarkViewRefresh(view_, bits);
}

// Bit 2 of the target restores line and row, bit 1 the left edge and column; 3 does both.
// Reinserted lines force the move to the line even without bit 2, but then the row is left as the
// move set it.
int WindowUndoView::RestoreCursor(const UndoCursorTarget& target, bool lines_reinserted) {
    if ((target.bits & 2) != 0 || lines_reinserted) {
        const int32_t column = view_->column;
        const int rc = GotoPointInWindow(window_, view_, target.point.offset, target.point.down);
        if (rc < 0) return rc;
        // The saved column goes back so that the move cannot change it; bit 1 below may still
        // replace it.
        view_->column = column;
        // Rows count from 0: with 25 text rows, 0 to 24 are accepted. A window without a row count
        // takes any row that is not negative.
        if ((target.bits & 2) != 0 && target.cursor_row >= 0 &&
            (window_->text_rows <= 0 || target.cursor_row < window_->text_rows)) {
            view_->cursor_row = target.cursor_row;
        }
    }
    if ((target.bits & 1) != 0) {
        view_->left_edge = target.left_edge;
        view_->column = target.column;
    }
    LeaveTopOfFileLine();
    return 0;
}

void WindowUndoView::LeaveTopOfFileLine() {
    if (!OnLineZero(view_)) return;
    LinePosition line = LineOf(*view_);
    // The step is made on a copy, so when there is no next line the view stays on line zero.
    if (NextLine(TextCache(), &line, StoreOf(view_)) == 0) SetLine(view_, line);
}

// The holder is the first base because buffer_edit must exist before its edit() is passed to
// UndoLineBuffer.
BufferUndo::BufferUndo(BufferRecord* buffer)
    : BufferEditHolder(buffer), UndoLineBuffer(buffer_edit.edit(), buffer->undo), buffer_(buffer) {}

bool BufferUndo::Modified() {
    return (buffer_->modified & 1) != 0;
}

void BufferUndo::SetModified(bool modified) {
    if (Modified() != modified) MarkBufferRefresh(buffer_, kRefreshModifiedIndicator);
    // Only bit 0 changes; a value of 5 becomes 4 when cleared.
    buffer_->modified = modified ? (buffer_->modified | 1) : (buffer_->modified & ~1);
}

void CloseWindowUndoStep(WindowRecord* window) {
    if (TextView(window) == nullptr) return;
    BufferUndo buffer(window->current_view->buffer);
    WindowUndoView view(window);
    CloseUndoStep(buffer, view);
}

int NXQUNDOSTATUS(int32_t window_id, char letter) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (TextView(window) == nullptr) return 0;
    CloseWindowUndoStep(window);
    BufferUndo buffer(window->current_view->buffer);
    return QueryUndoStatus(buffer, letter == 'R' ? 'R' : 'U');
}

int UndoInCurrentWindow(char letter) {
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (letter == 'S') {
        CloseWindowUndoStep(window);
        return 0;
    }
    BufferRecord* record = view->buffer;
    // Tested before the step is closed, so this path leaves the log alone. 'R' is not stopped here
    // and goes on to UndoRedo.
    if (letter != 'R' && record->undo.undoMaxSteps == 0) {
        MarkBufferRefresh(record, kRefreshModifiedIndicator);
        MarkViewRefresh(view, kRefreshCursorLine);
        return 0;
    }
    CloseWindowUndoStep(window);
    BufferUndo buffer(record);
    WindowUndoView undo_view(window);
    return UndoRedo(letter, buffer, undo_view);
}
