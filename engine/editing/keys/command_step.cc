#include "engine/editing/keys/command_step.h"

#include "common/error_codes.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/editing/windows/window_host.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/undo_keys.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_step.h"

namespace engine {

namespace {

constexpr uint32_t kRefreshLeaveTop = 0x1011;

// An empty line 1 after line 0; the buffer's modified flag stays as it was. The line has no
// line end, so a buffer saved untouched stays as empty as the file it came from.
int AddFirstLine(PositionRecord* view) {
    BufferRecord* buffer = view->buffer;
    // The flag is saved before the insert and written back whatever the insert returns, so a
    // failed insert does not alter it either.
    const int32_t modified = buffer->modified;
    LinePosition line = LineOf(*view);
    BufferEdit edit(buffer);
    const int rc = hinsertlineb(edit.edit(), &line, nullptr, 0, false, nullptr);
    buffer->modified = modified;
    return rc;
}

// Moves an editor window's view off line 0 onto line 1, made empty when the buffer has none.
// While the top-of-file line is shown a view may stay on it, except in a buffer without line 1
// (an empty file): there nothing could be typed, so the view goes to a new empty line 1 below
// the shown top-of-file line.
void MoveViewOffLineZero(WindowRecord* window, bool top_line_shown) {
    PositionRecord* view = TextView(window);
    if (view == nullptr || !OnLineZero(view) || !IsEditorTextWindow(window)) return;
    LinePosition line = LineOf(*view);
    int rc = NextLine(TextCache(), &line, StoreOf(view));
    if (top_line_shown && rc != kErrBottomOfFile) return;
    MarkViewRefresh(view, kRefreshLeaveTop);
    if (rc == kErrBottomOfFile) {
        rc = AddFirstLine(view);
        line = LineOf(*view);
        if (rc == 0) rc = NextLine(TextCache(), &line, StoreOf(view));
    }
    if (rc < 0) {
        if (!top_line_shown) view->cursor_row = -1;
        return;
    }
    line.line_number = 1;
    SetLine(view, line);
    view->cursor_row = top_line_shown ? 1 : 0;
}

}  // namespace

void ViewDisplayWords(const PositionRecord* v, int32_t words[kUndoDisplayWords]) {
    const int32_t values[kUndoDisplayWords] = {v->column,      v->cursor_row,   v->left_edge,
                                               v->hex_display, v->display_word, v->row_hint};
    for (int i = 0; i < kUndoDisplayWords; ++i) words[i] = values[i];
}

TextPoint ViewLinePoint(const PositionRecord* v) {
    TextPoint point;
    QueryPoint(TextCache(), &point.offset, &point.down, LineOf(*v), StoreOf(v));
    return point;
}

void RecordViewAsSeen(BufferRecord* buffer, const PositionRecord* view) {
    ViewDisplayWords(view, buffer->undo.undoRecordedView);
    buffer->undo.undoRecordedPoint = ViewLinePoint(view);
}

void WindowUndoView::DisplayWords(int32_t words[kUndoDisplayWords]) {
    ViewDisplayWords(window_->current_view, words);
}

TextPoint WindowUndoView::LinePoint() {
    return ViewLinePoint(window_->current_view);
}

uint8_t WindowUndoView::HexDigit() {
    return window_->current_view->hex_digit;
}
int32_t WindowUndoView::HexTop() {
    return window_->current_view->hex_top;
}
void WindowUndoView::SetHexDigit(uint8_t digit) {
    window_->current_view->hex_digit = digit;
}
void WindowUndoView::SetHexTop(int32_t top) {
    window_->current_view->hex_top = top;
}
void WindowUndoView::MarkRefresh(uint32_t bits) {
    MarkViewRefresh(window_->current_view, bits);
}

int WindowUndoView::RestoreCursor(const UndoCursorTarget& target, bool lines_reinserted) {
    PositionRecord* view = window_->current_view;
    // Bit 2 asks for the recorded line and row. Reinserted lines force the move to the point even
    // without that bit, but then the row the move chose is kept.
    if ((target.bits & 2) || lines_reinserted) {
        // The column is held across the move, so that going to another line changes it only if bit
        // 1 asks for that below.
        const int32_t column = view->column;
        const int rc = GotoPointInWindow(window_, view, target.point.offset, target.point.down);
        if (rc < 0) return rc;
        view->column = column;
        // The recorded row is used only if it fits the window as it is now: with 20 text rows, 0
        // to 19 are taken, while 25 or -1 leaves the row as the move set it.
        if ((target.bits & 2) && target.cursor_row != view->cursor_row &&
            target.cursor_row >= 0 && target.cursor_row < window_->text_rows) {
            view->cursor_row = target.cursor_row;
        }
    }
    // Comes after the move, so the recorded column replaces the one put back above.
    if (target.bits & 1) {
        view->left_edge = target.left_edge;
        view->column = target.column;
    }
    MarkViewRefresh(view, kRefreshCursorColumn);
    engine::LeaveTopOfFileLine();
    return 0;
}

void WindowUndoView::LeaveTopOfFileLine() {
    // The engine:: prefix is needed: without it the call would find this member again and recurse
    // without end.
    engine::LeaveTopOfFileLine();
}

BufferUndoReplay::BufferUndoReplay(BufferRecord* buffer, BufferEdit& edit)
    : UndoLineBuffer(edit.edit(), buffer->undo), buffer_(buffer) {}

bool BufferUndoReplay::Modified() {
    return (buffer_->modified & 1) != 0;
}

void BufferUndoReplay::SetModified(bool modified) {
    if (modified) {
        buffer_->modified |= 1;
    } else {
        // Only bit 0 changes; the other bits of the flag word survive, so a value of 5 becomes 4.
        buffer_->modified &= ~1;
    }
    MarkBufferRefresh(buffer_, kRefreshModifiedIndicator);
}

void BufferUndoReplay::AfterLinesDeleted() {
    Host().RestoreProcessOutputLine();
}

void LeaveTopOfFileLine() {
    if (!LeaveTopLineFlag()) return;
    // Cleared before the windows are walked, so a call made while views are being moved finds
    // nothing pending and returns at once.
    LeaveTopLineFlag() = false;
    const bool shown = TopOfFileLineShown();
    FindWindowInTableOrder([shown](WindowRecord* w) {
        MoveViewOffLineZero(w, shown);
        // False reports no match, which keeps the search going so that it visits the other windows
        // too.
        return false;
    });
}

void FinishCommandStep(WindowRecord* window) {
    PositionRecord* view = TextView(window);
    if (view == nullptr) return;
    // Has to come before the step is closed: it can move this view and insert a line, and the step
    // should record the position the view ends at.
    LeaveTopOfFileLine();
    // Declared before the replay object, so it is destroyed after it, as BufferUndoReplay
    // requires.
    BufferEdit edit(view->buffer);
    BufferUndoReplay buffer(view->buffer, edit);
    WindowUndoView undo_view(window);
    CloseUndoStep(buffer, undo_view);
}

int UndoCommand(char letter) {
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (letter == 'S') {
        if (GetMacroRunningFlag() == 0) FinishCommandStep(window);
        return 0;
    }
    // Without kept steps, the letters other than redo only mark the view for refresh and return 0.
    // 'R' and 'Y' pass on to the undo log.
    if (letter != 'R' && letter != 'Y' && view->buffer->undo.undoMaxSteps == 0) {
        MarkViewRefresh(view, kRefreshModifiedIndicator | kRefreshLineText);
        return 0;
    }
    // Closes what was done since the last step first, so that undo starts from the newest change.
    // The edit opened inside has ended before the next one is opened here.
    FinishCommandStep(window);
    BufferEdit edit(view->buffer);
    BufferUndoReplay buffer(view->buffer, edit);
    WindowUndoView undo_view(window);
    if (letter == 'Z') return UndoKey(buffer, undo_view);
    if (letter == 'Y') return RedoKey(buffer, undo_view);
    return UndoRedo(letter, buffer, undo_view);
}

int NXQUNDOSTATUS(int32_t window_id, char letter) {
    // The record is looked up before WindowCall switches windows, so id 0 means the window that
    // was current at the call.
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    PositionRecord* view = TextView(window);
    if (view == nullptr) return 0;
    WindowCall call(window_id);
    FinishCommandStep(window);
    BufferEdit edit(view->buffer);
    BufferUndoReplay buffer(view->buffer, edit);
    if (letter == 'Z' || letter == 'Y') return QueryUndoKeyStatus(buffer, letter);
    return QueryUndoStatus(buffer, letter);
}

}  // namespace engine
