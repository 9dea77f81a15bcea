/*
 * Answers questions about a selection, changes its type and style bits, moves the view to one of
 * its ends and selects the last search match. Most exports follow one path: a WindowCall picks the
 * window, a negative handle becomes the active selection, the handle is checked, and the
 * selection's begin record goes to the functions higher up. The end is reached from that begin
 * record, and for a single-position mark both are the same record. An extending selection follows
 * the cursor, so code that reports columns or moves the cursor brings it up to date first.
 */
#include "engine/editing/selections/selection_queries.h"

#include <algorithm>

#include "common/error_codes.h"
#include "common/text_out.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/search/search_state.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selection_walk.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"

namespace engine {

namespace {

constexpr uint32_t kRepaintSelection = 0x1;
constexpr uint32_t kRepaintGoto = 0x10b0;
constexpr int32_t kAllTypes = kAllowLine | kAllowChar;

// Type 0 means that nothing is selected, although the handle and its records still exist.
bool Shown(const PositionRecord* begin) {
    return begin->selection_type != 0;
}

bool NonInclusive(const PositionRecord* begin) {
    return (begin->selection_flags & kSelectionNonInclusive) != 0;
}

// The selection an export names in the window `call` made current; 0 or the failure (-2073
// for the active selection without a view halts the macro).
int ExportHandle(WindowCall& call, int32_t* handle, bool accept_single) {
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    if (*handle < 0) {
        if (call.view() == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
        *handle = ActiveSelection();
    }
    // The resolved number has been written back to the caller's variable, so after success it can
    // go straight to SelectionBegin.
    return CheckSelectionHandle(*handle, accept_single);
}

// Borrows the preparation of the editing operations, which leaves the cursor's order against both
// ends in the shared SelectionOp context. When the preparation fails the answer is -1 against the
// begin and 1 against the end, so the cursor counts as outside on either side.
int ProtectedOrder(PositionRecord* begin, bool against_end) {
    const uint8_t kind = begin->mark_kind;
    const bool stop = StopExtendingFlag();
    StopExtendingFlag() = false;
    // The preparation must not end the extending of the active selection: its kind is kept.
    const int rc = PrepareSelectionOp(begin, kAllTypes);
    // Both values are put back before rc is looked at, so a failed preparation leaves them as they
    // were too.
    StopExtendingFlag() = stop;
    begin->mark_kind = kind;
    if (rc < 0) return against_end ? 1 : -1;
    const SelectionOpContext& op = SelectionOp();
    return against_end ? op.cursor_vs_end : op.cursor_vs_begin;
}

}  // namespace

void DropEmptyLastLine(PositionRecord* begin) {
    PositionRecord* end = SelectionEndRecord(begin);
    // On a single line the end must stay, or it would come to lie before the begin. A
    // single-position mark also stops here, since its end is its begin.
    if (begin->selection_type != kSelectionChar || !NonInclusive(begin) || end->column != 0 ||
        SameLine(LineOf(*begin), LineOf(*end))) {
        return;
    }
    LinePosition line = LineOf(*end);
    // When the line before cannot be reached, the end record is still untouched.
    if (PrevLine(TextCache(), &line, *begin->buffer->text) != 0) return;
    SetLine(end, line);
    end->column = DisplayLineLength(begin->buffer, line);
}

// The change is noted, and the active selection's buffer marked for repaint, while the old type
// and ends still stand. A type outside 1, 2, 4 and 8 gets this far but alters neither record.
void ChangeSelectionType(PositionRecord* begin, int32_t type, char letter) {
    NoteSelectionChange(begin);
    if (begin->id == ActiveSelection()) MarkBufferRefresh(begin->buffer, kRepaintSelection);
    PositionRecord* end = SelectionEndRecord(begin);
    switch (type) {
        case 1:
            // Has to run before the type is set, because DropEmptyLastLine acts only on character
            // selections.
            if (letter == 'L') DropEmptyLastLine(begin);
            begin->selection_type = kSelectionLine;
            begin->column_follows_text = end->column_follows_text = 0;
            break;
        case 2:
        case 4:
            begin->selection_type = kSelectionChar;
            begin->column_follows_text = end->column_follows_text = 1;
            break;
        case 8: {
            begin->selection_type = kSelectionBlock;
            begin->column_follows_text = end->column_follows_text = 0;
            // The column away from the anchor comes one column nearer to it.
            const bool anchor_in_begin = (begin->selection_flags & kAnchorColumnInBegin) != 0;
            PositionRecord* anchor = anchor_in_begin ? begin : end;
            PositionRecord* moved = anchor_in_begin ? end : begin;
            // A block includes its end column, so the free side gives up one column. With the
            // anchor at column 2 and the other side at 10, the block becomes 2 to 9; with the
            // anchor at 10 and the other side at 2, it becomes 3 to 10. Equal columns stay,
            // leaving a block one column wide.
            if (moved->column > anchor->column) --moved->column;
            else if (moved->column < anchor->column) ++moved->column;
            // Only the columns change places, not the lines: the begin record keeps its line and
            // takes the smaller column. An anchor at 10 in the begin record with the end at 4
            // gives 5 after the step above, then begin 5 and end 10.
            if (begin->column > end->column) std::swap(begin->column, end->column);
            break;
        }
        default:
            break;
    }
}

int GotoSelectionPosition(PositionRecord* begin, PositionRecord* record) {
    if (!Shown(begin)) return Macros().HandleRunTimeError(kErrTextNotSelected);
    // A negative number means that it is not known yet. It is worked out on a copy of the position
    // and only the number is stored back in the record.
    if (record->line_number < 0) {
        LinePosition line = LineOf(*record);
        ComputeLineNumber(TextCache(), &line, *record->buffer->text, LineNumberMode::kRead, nullptr);
        record->line_number = line.line_number;
    }
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr || view->buffer != begin->buffer) {
        const int rc = AttachBufferToCurrentWindow(begin->buffer, false);
        if (rc < 0) return rc;
        // The view is fetched again because the one read before the attach may have been null or
        // have shown another buffer.
        view = TextView(window);
        if (view == nullptr) return kErrNotAllowedOnObject;
    }
    MarkViewRefresh(view, kRepaintGoto);
    SetLine(view, LineOf(*record));
    view->cursor_row = record->cursor_row;
    view->left_edge = record->left_edge;
    if (begin->selection_type != kSelectionLine) {
        SetCursorColumn(record->column, window);
    }
    // The row came from the record, not from this view, so it is checked and clamped once the line
    // and column are in place.
    CheckCursorRow(view);
    ClampCursorRow(view);
    return 0;
}

// Works by moving the real cursor: a spare selection marks the starting place, the cursor visits
// both ends of the match and selects at each, and then goes back to the mark.
int SelectLastMatch(PositionRecord* begin) {
    Deselect(begin);
    const SearchState& search = TheSearchState();
    // An empty match leaves the selection deselected, and that counts as success.
    if (search.match_length == 0) return 0;
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    const int32_t kept = AllocSelection(true);
    if (kept < 0) return kErrTooManySelections;
    const int32_t handle = begin->id;
    SelectAtCursor(kept, kSelectionChar, 0);
    // Called once for each end: the first call starts the selection at the cursor, the second
    // takes it to the other end. A negative `column` keeps the place GotoPointAndColumn chose;
    // otherwise the match column is translated to a display column, and the - 1 makes it
    // zero-based like the record columns.
    auto go = [&](int64_t offset, int32_t down, int32_t column) {
        int rc = GotoPointAndColumn(window, offset, down, -1);
        if (rc < 0) return rc;
        if (column >= 0) {
            SetCursorColumn(TranslateViewColumn(view, column, 'I') - 1, window);
        }
        return SelectAtCursor(handle, kSelectionChar, 0);
    };
    int rc;
    if (search.IsRegex()) {
        rc = go(search.match_start_point, search.match_start_down, search.match_column);
        if (rc == 0) {
            // The + 1 puts the second end just after the last matched position.
            rc = go(search.match_end_point, search.match_end_down, search.match_end_in_line + 1);
        }
    } else {
        rc = go(search.match_offset, 0, -1);
        // A match at offset 100 with length 5 is selected from 100 to 105, the place just after
        // its last byte.
        if (rc == 0) rc = go(search.match_offset + search.match_length, 0, -1);
    }
    if (rc == 0) {
        PositionRecord* mark = SelectionBegin(kept);
        SetLine(view, LineOf(*mark));
        view->column = mark->column;
        view->cursor_row = mark->cursor_row;
    }
    // Reached whether or not the match was selected. The returns higher up all come before the
    // spare selection exists, so none of them leaves it allocated.
    ReleaseSelection(kept);
    return rc < 0 ? kErrTextNotSelected : 0;
}

int32_t CursorAgainstSelection(PositionRecord* begin, bool against_end) {
    return ProtectedOrder(begin, against_end);
}

// ---- API exports.

int NXSETSELECTTYPE(int32_t window_id, int32_t handle, int32_t type, char letter) {
    WindowCall call(window_id);
    int rc = ExportHandle(call, &handle, true);
    // A bad handle is reported as a run-time error of the macro; the other failures are just
    // returned.
    if (rc < 0) return rc == kErrInvalidSelectionHandle ? Macros().HandleRunTimeError(rc) : rc;
    PositionRecord* begin = SelectionBegin(handle);
    if (!Shown(begin)) return kErrInvalidArgument;
    letter = char(std::toupper(uint8_t(letter)));
    // For 'U' and 'S' the `type` argument is the style's new value, not a selection type: 16 or 0
    // for persistent, 4 or 0 for extending.
    if (letter == 'U') {
        if (type != 0 && type != 16) return kErrInvalidArgument;
        begin->mark_kind = uint8_t((begin->mark_kind & ~kMarkPersistent) |
                                   (type == 16 ? kMarkPersistent : 0));
        return 0;
    }
    if (letter == 'S') {
        if ((type != 0 && type != 4) || IsSingleMark(begin)) return kErrInvalidArgument;
        // Of the old kind only the persistent bit survives; extending and two-position replace
        // each other.
        begin->mark_kind = uint8_t((begin->mark_kind & kMarkPersistent) |
                                   (type == 4 ? kMarkExtending : kMarkTwoPosition));
        return 0;
    }
    ChangeSelectionType(begin, type, letter);
    return 0;
}

// The answers for 'S' and 'U' use the numbers NXSETSELECTTYPE takes, so a style can be read,
// changed and later set back.
int NXQSELECTTYPE(int32_t window_id, int32_t handle, char letter) {
    WindowCall call(window_id);
    const int rc = ExportHandle(call, &handle, true);
    if (rc < 0) return rc == kErrInvalidSelectionHandle ? Macros().HandleRunTimeError(rc) : rc;
    PositionRecord* begin = SelectionBegin(handle);
    switch (std::toupper(uint8_t(letter))) {
        case 'I':
            return NonInclusive(begin) ? 0 : 1;
        case 'P':
            TrackSelectionToCursor();
            // Bits 1 and 2 of the flags come out as a number from 0 to 3; flags of 6, for example,
            // give 3. The tracking before it lets the flags follow the cursor first.
            return (begin->selection_flags >> 1) & 3;
        case 'S':
            return (begin->mark_kind & kMarkExtending) ? 4 : 0;
        case 'U':
            return (begin->mark_kind & kMarkPersistent) ? 16 : 0;
        case 'W':
            return Shown(begin) ? begin->buffer->id : 0;
        default:
            return begin->selection_type;
    }
}

int NXGETSELINFO(int32_t window_id, int32_t handle, int32_t* first_column, int32_t* last_column,
                 int32_t* buffer_id, char* name, int32_t size, int32_t* name_size) {
    WindowCall call(window_id);
    const int rc = ExportHandle(call, &handle, true);
    if (rc < 0) return rc;
    TrackSelectionToCursor();
    PositionRecord* begin = SelectionBegin(handle);
    if (!Shown(begin)) return kErrTextNotSelected;
    // Records count columns from 0 and callers from 1, so column 0 is given out as 1. Null output
    // pointers are skipped.
    if (first_column != nullptr) *first_column = begin->column + 1;
    if (last_column != nullptr) *last_column = SelectionEndRecord(begin)->column + 1;
    if (buffer_id != nullptr) *buffer_id = begin->buffer->id;
    CopyTextOut(begin->buffer->file_name.view(), name, size, name_size);
    return 0;
}

namespace {

int GotoEnd(int32_t window_id, int32_t handle, int32_t stop, bool to_end) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    if (call.view() == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
    if (handle < 0) handle = ActiveSelection();
    // Going to the begin accepts a single-position mark, going to the end does not.
    const int rc = CheckSelectionHandle(handle, !to_end);
    if (rc < 0) return rc;
    PositionRecord* begin = SelectionBegin(handle);
    // The flag is up for just one tracking call, which takes the active selection to the cursor a
    // last time and ends its extending. This must come before the cursor moves, or the selection
    // would follow it to the end it is sent to.
    if (stop != 0 && handle == ActiveSelection()) {
        StopExtendingFlag() = true;
        TrackSelectionToCursor();
        StopExtendingFlag() = false;
    }
    if (!Shown(begin)) return Macros().HandleRunTimeError(kErrTextNotSelected);
    return GotoSelectionPosition(begin, to_end ? SelectionEndRecord(begin) : begin);
}

// A missing view is returned as a plain code here, where GotoEnd reports it to the macro.
int CompareExport(int32_t window_id, int32_t handle, bool against_end) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    if (call.view() == nullptr) return kErrNotAllowedOnObject;
    if (handle < 0) handle = ActiveSelection();
    const int rc = CheckSelectionHandle(handle, true);
    if (rc < 0) return rc;
    return CursorAgainstSelection(SelectionBegin(handle), against_end);
}

}  // namespace

int NXBEGINSELECT(int32_t window_id, int32_t handle, int32_t stop) {
    return GotoEnd(window_id, handle, stop, false);
}

int NXENDSELECT(int32_t window_id, int32_t handle, int32_t stop) {
    return GotoEnd(window_id, handle, stop, true);
}

int NXHAVESELECTION(int32_t window_id, int32_t) {
    WindowCall call(window_id);
    PositionRecord* view = call.view();
    if (view == nullptr || ActiveSelection() < 0) return 0;
    PositionRecord* begin = SelectionBegin(ActiveSelection());
    if (!Shown(begin) || begin->buffer != view->buffer) return 0;
    const PositionRecord* end = SelectionEndRecord(begin);
    if (begin->selection_type == kSelectionChar && NonInclusive(begin) &&
        begin->column == end->column && CursorAgainstSelection(begin, false) == 0 &&
        CursorAgainstSelection(begin, true) == 0) {
        return 0;
    }
    return 2;
}

int NXBEGINSELECTCOMPARE(int32_t window_id, int32_t handle) {
    return CompareExport(window_id, handle, false);
}

int NXENDSELECTCOMPARE(int32_t window_id, int32_t handle) {
    return CompareExport(window_id, handle, true);
}

int NXSELECTMATCH(int32_t window_id, int32_t handle) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    if (call.view() == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
    if (handle < 0) handle = ActiveSelection();
    // A match needs two separate ends, so a single-position mark is refused.
    const int rc = CheckSelectionHandle(handle, false);
    if (rc < 0) return Macros().HandleRunTimeError(rc);
    return SelectLastMatch(SelectionBegin(handle));
}

}  // namespace engine
