/*
 * Keeps stretches of buffer text selected, each as a begin and an end position record that sit in
 * the buffer's ring while shown and are linked only to each other while hidden. A select call
 * reaches ExtendSelection, which starts a hidden selection at the cursor or reorders the ends
 * around the anchor; TrackSelectionToCursor repeats that for an active selection still extending,
 * and Deselect takes the records out again. Operations call PrepareSelectionOp, which settles the
 * active selection and fills one shared context. InitSelections must run first, since it makes the
 * active selection that undo and the exports fall back on.
 */
#include "engine/editing/selections/selections.h"

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/bookmarks.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/undo_selection.h"
#include "engine/storage/undo_state.h"

namespace engine {

namespace {

// The editor's selections: the one record of what the editor keeps selected, and of the
// selection operation in progress.
struct EditorSelections {
    int32_t active = -1;          // the active selection's handle; -1 before InitSelections
    int32_t scratch = -1;         // the destination marker of copies and moves
    int32_t undo_selection = -1;  // the one undo keeps for itself; -1 none
    // While set, tracking the active selection to the cursor stops its extending there
    // (TrackSelectionToCursor); a selection operation sets it around its last tracking.
    bool stop_extending = false;
    SelectionOpContext op;  // the operation in progress (PrepareSelectionOp)
};
EditorSelections g_selections;

constexpr uint32_t kRepaintView = 0x1;       // the view's lines are drawn again
constexpr uint32_t kRepaintSelection = 0x1;  // the buffer's selected lines are drawn again

// While not shown, the begin's next link parks the end record; shown, the end follows the
// begin in the ring. Either way it is the begin's next record.
PositionRecord* EndOf(PositionRecord* begin) {
    // A single mark has no second record, so it stands as its own end.
    return IsSingleMark(begin) ? begin : begin->buffer_next;
}

bool Shown(const PositionRecord* begin) {
    return begin->selection_type != 0;
}

// The link set here is the only way back to a hidden selection's end record; EndOf and
// ReleaseSelection depend on it.
void ParkEnd(PositionRecord* begin, PositionRecord* end) {
    begin->buffer_next = end;
    begin->buffer_prev = nullptr;
    end->buffer_prev = begin;
    end->buffer_next = nullptr;
}

// The line part and row of `from` into `to`.
void TakeLine(PositionRecord* to, const PositionRecord& from) {
    SetLine(to, LineOf(from));
    to->cursor_row = from.cursor_row;
}

// The same line, column, row and flags: an extension that changed nothing.
bool SameEnd(const PositionRecord& a, const PositionRecord& b) {
    return a.block == b.block && a.line_offset == b.line_offset && a.line_index == b.line_index &&
           a.block_base == b.block_base && a.column == b.column && a.cursor_row == b.cursor_row &&
           a.selection_flags == b.selection_flags;
}

void MarkSelectedLines(PositionRecord* begin) {
    if (Shown(begin) && begin->buffer != nullptr)
        MarkBufferRefresh(begin->buffer, kRepaintSelection);
}

PositionRecord* CurrentView() {
    return TextView(CurrentWindow());
}

// A copy of a record, own handle and links kept out: selection records have no view link and
// are linked into rings by their owner.
void CopyAsSelectionRecord(PositionRecord* to, const PositionRecord* from) {
    CopyPositionRecord(to, from);
    to->window_next = to->window_prev = nullptr;
    to->buffer_next = to->buffer_prev = nullptr;
    to->window_id = -1;
}

// Links end then begin as heads of the ring: the begin ends up directly before the end.
void LinkPair(PositionRecord* begin, PositionRecord* end) {
    // Linking the begin first would leave the end ahead of it in the ring, and EndOf would then
    // return some other record.
    end->buffer_next = end->buffer_prev = nullptr;
    begin->buffer_next = begin->buffer_prev = nullptr;
    LinkPosition(end);
    LinkPosition(begin);
}

// One end as the undo log compares it; its point only while shown.
void Snapshot(PositionRecord* p, bool shown, UndoSelectionEnd* out) {
    out->line = LineOf(*p);
    out->column = p->column;
    out->column_follows_text = p->column_follows_text;
    out->point = TextPoint{};
    // A hidden selection is in no ring, so edits do not move its line reference; it may no longer
    // match the text and is not looked up.
    if (shown && p->buffer != nullptr && p->buffer->text != nullptr) {
        QueryPoint(TextCache(), &out->point.offset, &out->point.down, LineOf(*p), StoreOf(p));
    }
}

// The active selection as the undo log sees it.
class ActiveSelectionUndo final : public UndoSelectionModel {
  public:
    void Current(UndoSelectionSnapshot* out) override {
        *out = UndoSelectionSnapshot{};
        // Without a valid active selection the snapshot keeps its defaults, which the caller gets
        // as they are.
        if (g_selections.active < 0 || !IsPositionHandleValid(g_selections.active)) return;
        PositionRecord* begin = PositionRecordByHandle(g_selections.active);
        out->shown = Shown(begin);
        if (out->shown && begin->buffer->text != nullptr) out->log = &begin->buffer->undo;
        Snapshot(begin, out->shown, &out->begin);
        Snapshot(EndOf(begin), out->shown, &out->end);
        out->type = begin->selection_type;
        out->flags = begin->selection_flags;
        out->mark_kind = begin->mark_kind;
    }
    void Deselect() override {
        // The qualifier is needed: inside the class the plain name finds this member, which takes
        // no argument.
        if (g_selections.active >= 0) engine::Deselect(PositionRecordByHandle(g_selections.active));
    }
    // Made again from copies of the view, so the cursor stays where replay puts it.
    int Restore(UndoView&, const UndoSelectionTarget& target) override {
        PositionRecord* view = CurrentView();
        if (view == nullptr || g_selections.active < 0) return kErrNotAllowedOnObject;
        PositionRecord* begin = PositionRecordByHandle(g_selections.active);
        engine::Deselect(begin);
        // GotoPoint moves this local copy, first to the begin and then to the end, and the real
        // view is left where it is.
        PositionRecord at = *view;
        int rc = GotoPoint(&at, target.begin.offset, target.begin.down);
        // On this failure the selection stays hidden, as it was already deselected above.
        if (rc < 0) return rc;
        at.column = target.begin_column;
        SetSelectionToCursor(begin, target.type, &at);
        rc = GotoPoint(&at, target.end.offset, target.end.down);
        // On this failure the selection is shown with both ends at the begin point.
        if (rc < 0) return rc;
        PositionRecord* end = EndOf(begin);
        TakeLine(end, at);
        end->column = target.end_column;
        // Flags and kind come last because SetSelectionToCursor writes its own starting values
        // into both.
        begin->selection_flags = target.flags;
        begin->mark_kind = target.mark_kind;
        return 0;
    }
};

// Registered by address in InitSelections, so it has to outlive the registration. It holds no
// state of its own and reads g_selections at each call.
ActiveSelectionUndo g_undo_model;

// Both ends on one line and in one column.
bool IsEmptySelection(PositionRecord* begin) {
    // A line selection just started counts as empty too, since both its ends are copies of the
    // same cursor. A single mark is compared with itself and so is empty as well.
    const PositionRecord* end = EndOf(begin);
    return SameLine(LineOf(*begin), LineOf(*end)) && begin->column == end->column;
}

}  // namespace

// Other selections pass through without effect, so callers need not test for the active one. The
// hook may be unset.
void NoteSelectionChange(const PositionRecord* begin) {
    if (begin->id == g_selections.active && UndoReplay().note_update_reason != nullptr) {
        UndoReplay().note_update_reason(kUpdateReasonSelection);
    }
}

int InitSelections() {
    g_selections.scratch = AllocSelection(false);
    // A failed allocation leaves its negative error code in the field, which the sign tests
    // elsewhere, EndSelections among them, treat as no selection.
    if (g_selections.scratch < 0) return g_selections.scratch;
    g_selections.active = AllocSelection(false);
    if (g_selections.active < 0) return g_selections.active;
    SetUndoSelectionModel(&g_undo_model);
    return 0;
}

void EndSelections() {
    // The undo log lets go of the model before the records it reads are released.
    SetUndoSelectionModel(nullptr);
    if (g_selections.active >= 0) ReleaseSelection(g_selections.active);
    if (g_selections.scratch >= 0) ReleaseSelection(g_selections.scratch);
    g_selections.active = g_selections.scratch = -1;
}

int32_t ActiveSelection() {
    return g_selections.active;
}

int32_t ScratchSelection() {
    return g_selections.scratch;
}

// Only notes the handle, so that CheckSelectionHandle refuses it; the records stay with the
// caller, and -1 clears the note.
void SetUndoSelection(int32_t handle) {
    g_selections.undo_selection = handle;
}

int32_t AllocSelection(bool single) {
    PositionRecord* begin = AllocPositionRecord();
    if (begin == nullptr) return kErrTooManySelections;
    PositionRecord* end = nullptr;
    if (!single) {
        end = AllocPositionRecord();
        if (end == nullptr) {
            // Either both records are taken or neither is.
            FreePositionRecord(begin);
            return kErrTooManySelections;
        }
    }
    begin->window_next = begin->window_prev = nullptr;
    begin->mark_kind = single ? kMarkSingle : kMarkTwoPosition;
    begin->selection_type = 0;
    if (end != nullptr) {
        end->window_next = end->window_prev = nullptr;
        // Having no kind is what marks an end record: CheckSelectionHandle refuses its handle, and
        // DropBufferSelections passes over it.
        end->mark_kind = 0;
        ParkEnd(begin, end);
    }
    return begin->id;
}

void ReleaseSelection(int32_t handle) {
    PositionRecord* begin = PositionRecordByHandle(handle);
    // Deselecting first takes both records out of the ring and parks the end, so that it can still
    // be found through the begin. The begin must therefore be freed last.
    Deselect(begin);
    if (!IsSingleMark(begin)) FreePositionRecord(EndOf(begin));
    // Cleared only after IsSingleMark has been asked, as the kind tells whether there is an end to
    // free.
    begin->mark_kind = 0;
    FreePositionRecord(begin);
}

int CheckSelectionHandle(int32_t handle, bool accept_single) {
    // The handle is checked for validity before its record is read. The active selection passes
    // all these tests.
    if (handle < 0 || !IsPositionHandleValid(handle)) return kErrInvalidSelectionHandle;
    const PositionRecord* p = PositionRecordByHandle(handle);
    if ((p->mark_kind & kMarkKinds) == 0) return kErrInvalidSelectionHandle;
    if (IsSingleMark(p) && !accept_single) return kErrInvalidSelectionHandle;
    if (handle == g_selections.scratch || handle == g_selections.undo_selection) {
        return kErrInvalidSelectionHandle;
    }
    return 0;
}

PositionRecord* SelectionBegin(int32_t handle) {
    return PositionRecordByHandle(handle);
}

// The selection must be hidden on entry: the links are overwritten here, not unlinked, so a shown
// one would leave its ring damaged. ExtendSelection and the undo model both see to that.
void SetSelectionToCursor(PositionRecord* begin, uint8_t type, PositionRecord* view) {
    MarkViewRefresh(view, kRepaintView);
    // The end and the kind are read before the copy, which clears the links that lead to the end.
    PositionRecord* end = EndOf(begin);
    const uint8_t kind = begin->mark_kind;
    CopyAsSelectionRecord(begin, view);
    CopyAsSelectionRecord(end, view);
    LinkPair(begin, end);
    begin->selection_type = type;
    // Both ends coincide, so the anchor could be put in either; the begin takes it until an
    // extension moves it.
    begin->selection_flags = kSelectionNonInclusive | kAnchorLineInBegin | kAnchorColumnInBegin;
    const uint8_t follows = type == kSelectionChar ? 1 : 0;
    begin->column_follows_text = end->column_follows_text = follows;
    // Only the persistent bit survives. An extending selection falls back to the plain kind, and
    // SelectAtCursor sets extending again if its options ask for it.
    begin->mark_kind = uint8_t((kind & kMarkPersistent) | kMarkTwoPosition);
    end->mark_kind = 0;
    end->selection_type = 0;
}

// Rebuilds both ends from the anchor and the cursor at each call, so the cursor may cross the
// anchor freely. Line and column are ordered separately, because in a block the anchor's line and
// its column can end up in different records.
int ExtendSelection(PositionRecord* begin, uint8_t type) {
    PositionRecord* view = CurrentView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    MarkViewRefresh(view, kRepaintView);
    if (OnLineZero(view)) return kErrTextNotSelected;
    if (!Shown(begin)) {
        NoteSelectionChange(begin);
        SetSelectionToCursor(begin, type, view);
        return 0;
    }
    if (begin->selection_type != type || begin->buffer != view->buffer) {
        return kErrTextAlreadySelected;
    }
    // Becoming empty or not empty enables or disables the commands that need selected text.
    if (IsEmptySelection(begin)) NoteSelectionChange(begin);
    PositionRecord* end = EndOf(begin);
    const bool lines_in_begin = begin->selection_flags & kAnchorLineInBegin;
    const bool column_in_begin = begin->selection_flags & kAnchorColumnInBegin;
    // A copy, not a reference: when the cursor is above the anchor, the begin is overwritten
    // before the anchor's line is written to the end.
    const PositionRecord anchor_line = lines_in_begin ? *begin : *end;
    const int32_t anchor_column = column_in_begin ? begin->column : end->column;
    uint8_t flags = begin->selection_flags & ~(kAnchorLineInBegin | kAnchorColumnInBegin);

    const int order = ComparePositions(LineOf(anchor_line), LineOf(*view));
    if (order < 0) {
        TakeLine(begin, anchor_line);
        TakeLine(end, *view);
        // On equal lines the other branch runs and the bit stays clear, which does no harm as both
        // ends then hold the same line.
        flags |= kAnchorLineInBegin;
    } else {
        TakeLine(begin, *view);
        TakeLine(end, anchor_line);
    }
    const bool by_line = type != kSelectionBlock && order != 0;
    const bool anchor_first = by_line ? order < 0 : view->column > anchor_column;
    begin->column = anchor_first ? anchor_column : view->column;
    end->column = anchor_first ? view->column : anchor_column;
    if (anchor_first) flags |= kAnchorColumnInBegin;
    begin->selection_flags = flags;
    if (IsEmptySelection(begin)) NoteSelectionChange(begin);
    return 0;
}

int SelectAtCursor(int32_t handle, uint8_t type, int32_t options) {
    if (handle < 1) handle = g_selections.active;
    int rc = CheckSelectionHandle(handle, true);
    if (rc < 0) return rc;
    PositionRecord* begin = PositionRecordByHandle(handle);
    PositionRecord* view = CurrentView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (IsSingleMark(begin)) {
        // The mark has to leave its old ring before its buffer field changes. The options are not
        // used for single marks.
        Deselect(begin);
        begin->buffer = view->buffer;
        begin->buffer_next = begin->buffer_prev = nullptr;
        LinkPosition(begin);
        begin->selection_type = type;
        begin->column = view->column;
        TakeLine(begin, *view);
        begin->left_edge = view->left_edge;
        return 0;
    }
    rc = ExtendSelection(begin, type);
    if (rc < 0) return rc;
    // Assigned, not merged, so selecting again without the persistent option makes the selection
    // no longer persistent. An error above leaves kind and options as they were.
    begin->mark_kind = (options & kSelectKeepExtending) ? kMarkExtending : kMarkTwoPosition;
    if (options & kSelectPersistent) begin->mark_kind |= kMarkPersistent;
    // The flag is stored the other way round from the option: set means the end is not included.
    if (options & kSelectInclusive) {
        begin->selection_flags &= ~kSelectionNonInclusive;
    } else {
        begin->selection_flags |= kSelectionNonInclusive;
    }
    return 0;
}

bool& StopExtendingFlag() {
    return g_selections.stop_extending;
}

void TrackSelectionToCursor() {
    if (g_selections.active < 0) return;
    PositionRecord* begin = PositionRecordByHandle(g_selections.active);
    if (!Shown(begin) || !(begin->mark_kind & kMarkExtending)) return;
    PositionRecord* view = CurrentView();
    if (view != nullptr && view->buffer == begin->buffer && view->cursor_row >= 0) {
        const uint32_t refresh = GlobalRefreshFlags();
        // Read before extending, so a change already pending is not lost: only when there was none
        // does the state after tracking become the saved one.
        const bool changed_before = !g_selections.stop_extending && SelectionStateChanged();
        const PositionRecord begin_before = *begin;
        const PositionRecord end_before = *EndOf(begin);
        Macros().SetMacroRc(ExtendSelection(begin, begin->selection_type));
        if (!g_selections.stop_extending && !changed_before) SaveSelectionState();
        if (SameEnd(begin_before, *begin) && SameEnd(end_before, *EndOf(begin))) {
            // ExtendSelection asks for a repaint even when nothing moves. Clearing the complement
            // drops only bits new since the start: with 0x4 set before and 0x5 now, 0x1 goes and
            // 0x4 stays.
            ClearGlobalRefreshBits(~refresh);  // nothing moved: nothing to draw again
        }
    }
    // Outside the view test, so extending also stops when the current view shows another buffer.
    if (g_selections.stop_extending) {
        begin->mark_kind = uint8_t(kMarkTwoPosition | (begin->mark_kind & kMarkPersistent));
    }
}

void Deselect(PositionRecord* begin) {
    if (!Shown(begin)) return;
    // The note and the repaint come before the type is cleared, because MarkSelectedLines skips a
    // selection that is no longer shown.
    NoteSelectionChange(begin);
    if (begin->id == g_selections.active) MarkSelectedLines(begin);
    begin->selection_type = 0;
    if (IsSingleMark(begin)) {
        UnlinkViewFromBuffer(begin);
        return;
    }
    // Fetched before the begin is unlinked, while its next link still leads to the end.
    PositionRecord* end = begin->buffer_next;
    UnlinkViewFromBuffer(begin);
    UnlinkViewFromBuffer(end);
    ParkEnd(begin, end);
}

// The selection that was active before is neither hidden nor released; it only stops being the
// active one. The note must follow the assignment, as NoteSelectionChange ignores handles other
// than the active one.
void MakeSelectionActive(int32_t handle) {
    if (g_selections.active >= 0) MarkSelectedLines(PositionRecordByHandle(g_selections.active));
    g_selections.active = handle;
    MarkSelectedLines(PositionRecordByHandle(handle));
    NoteSelectionChange(PositionRecordByHandle(handle));
}

int32_t CloneSelection(int32_t handle) {
    PositionRecord* source = PositionRecordByHandle(handle);
    if (IsSingleMark(source)) return kErrInvalidSelectionHandle;
    const int32_t copy = AllocSelection(false);
    if (copy < 0) return copy;
    if (Shown(source)) {
        PositionRecord* begin = PositionRecordByHandle(copy);
        // Found before the copy below clears the begin's links. A hidden source skips this block,
        // so the result is then just a new hidden selection.
        PositionRecord* end = EndOf(begin);
        CopyAsSelectionRecord(begin, source);
        CopyAsSelectionRecord(end, EndOf(source));
        LinkPair(begin, end);
    }
    return copy;
}

// There is a single context, and the next PrepareSelectionOp overwrites it; a caller that needs it
// longer takes a copy.
SelectionOpContext& SelectionOp() {
    return g_selections.op;
}

int PrepareSelectionOp(PositionRecord* begin, int32_t allowed) {
    if (begin->id == g_selections.active) {
        // One last tracking brings the ends to the cursor and ends the extending, so the
        // operation's own cursor moves do not stretch the selection.
        g_selections.stop_extending = true;
        TrackSelectionToCursor();
        g_selections.stop_extending = false;
    }
    SelectionOpContext& op = g_selections.op;
    op.type = begin->selection_type;
    op.begin = begin;
    op.end = EndOf(begin);
    op.begin_column = begin->column;
    op.end_column = op.end->column;
    // Both columns count: 5 to 9 gives 5. In a character selection over several lines the begin's
    // column may be the larger, and 9 to 5 gives -3, so the width suits blocks only.
    op.width = op.end_column - op.begin_column + 1;
    op.buffer = begin->buffer;
    op.view = CurrentView();
    op.view_buffer = op.view != nullptr ? op.view->buffer : nullptr;
    op.view_column = op.view != nullptr ? op.view->column : 0;
    if (Shown(begin) && op.view != nullptr && begin->buffer == op.view_buffer) {
        op.cursor_vs_begin = ComparePositions(LineOf(*op.view), LineOf(*begin));
        op.cursor_vs_end = ComparePositions(LineOf(*op.view), LineOf(*op.end));
    } else {
        // Before the begin and after the end at once, which no cursor inside the selection can be,
        // so tests for a cursor within fail on either value.
        op.cursor_vs_begin = -1;
        op.cursor_vs_end = 1;
    }
    // Checked only after the context is filled: if the error handler chooses to go on, the caller
    // gets its result and can still see a type of 0.
    if (!Shown(begin)) return Macros().HandleRunTimeError(kErrTextNotSelected);
    const bool allowed_type = op.type == kSelectionBlock ||
                              (op.type == kSelectionLine && (allowed & kAllowLine)) ||
                              (op.type == kSelectionChar && (allowed & kAllowChar));
    if (allowed_type) return 0;
    // With only lines allowed, a character selection gets the line message; with the message bit
    // added, the line-or-block one. Without the line bit it is the block message, whatever else is
    // set.
    int32_t code = kErrLineSelectionRequired;
    if (!(allowed & kAllowLine)) {
        code = kErrBlockSelectionRequired;
    } else if (allowed & kAllowMessageLineOrBlock) {
        code = kErrLineOrBlockSelectionRequired;
    }
    return Macros().HandleRunTimeError(code);
}

void DropBufferSelections(BufferRecord* buffer) {
    // The scan starts over after each Deselect, since that unlinks the record it stands on and
    // perhaps the ring's head. It ends because each round hides one more selection.
    for (bool found = true; found && buffer->position_ring != nullptr;) {
        found = false;
        PositionRecord* p = buffer->position_ring;
        do {
            if ((p->mark_kind & kMarkKinds) != 0 && Shown(p)) {
                // Bookmarks on a mark save their place (or go) before it is hidden.
                if (IsSingleMark(p)) RefreshBookmarksOfMark(p->id);
                Deselect(p);
                found = true;
                break;
            }
            p = p->buffer_next;
        } while (p != buffer->position_ring);
    }
}

// ---- API exports.

int32_t NXALLOCSELECTION(int32_t single) {
    return AllocSelection(single != 0);
}

int NXFREESELECTION(int32_t handle) {
    // The active selection is hidden but keeps its records, here and when named by its own handle
    // below, so there is still one to select with afterwards.
    if (handle < 1) {
        if (g_selections.active >= 0) Deselect(PositionRecordByHandle(g_selections.active));
        return 0;
    }
    const int rc = CheckSelectionHandle(handle, true);
    if (rc < 0) return rc;
    if (handle == g_selections.active) {
        Deselect(PositionRecordByHandle(handle));
        return 0;
    }
    ReleaseSelection(handle);
    return 0;
}

int NXSELECTLINE(int32_t handle, int32_t options) {
    return SelectAtCursor(handle, kSelectionLine, options);
}
int NXSELECTCHAR(int32_t handle, int32_t options) {
    return SelectAtCursor(handle, kSelectionChar, options);
}
int NXSELECTBLOCK(int32_t handle, int32_t options) {
    return SelectAtCursor(handle, kSelectionBlock, options);
}

int NXDESELECT(int32_t window_id, int32_t handle) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    if (handle < 0) {
        if (call.view() == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
        // Only negative handles mean the active selection here; 0 goes on to the handle check,
        // unlike in the select calls.
        handle = g_selections.active;
    }
    const int rc = CheckSelectionHandle(handle, true);
    if (rc < 0) return Macros().HandleRunTimeError(rc);
    Deselect(PositionRecordByHandle(handle));
    return 0;
}

int NXSHOWSELECTION(int32_t window_id, int32_t handle) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    if (handle < 0) return 0;
    // Single marks are refused, so this call cannot make one the active selection.
    const int rc = CheckSelectionHandle(handle, false);
    if (rc < 0) return rc;
    MakeSelectionActive(handle);
    return 0;
}

int32_t NXDUPLICATESELECTION(int32_t window_id, int32_t handle) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    // Brings the ends up to the cursor first, so a copy of the active selection does not lag
    // behind it.
    TrackSelectionToCursor();
    if (handle < 0) {
        if (call.view() == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
        // A negative handle yields the active selection's own handle, not a copy.
        return g_selections.active;
    }
    // Single marks pass here, but CloneSelection turns them down with the same error code.
    const int rc = CheckSelectionHandle(handle, true);
    if (rc < 0) return rc;
    return CloneSelection(handle);
}

}  // namespace engine
