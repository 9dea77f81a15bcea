// Selections (marks): stretches of a buffer's text named by position records that live in the
// buffer's position ring next to the views, so edits move them as they move views.
//
// A selection is named by its handle, the position-table handle of its begin record
// (selection_marks.h tells the records apart). Invariants:
//  - shown exactly when the begin's type is non-zero; a shown two-position selection has both
//    records in its buffer's ring, the begin directly before the end; a shown single mark its
//    one record; an unshown selection has no record in any ring;
//  - selection records are never views (no view link);
//  - the begin is never after the end: its line at or before the end's, and for a block
//    selection its column at or left of the end's;
//  - the anchor (where the selection was started) is recorded by the flags: which record holds
//    its line and which its column.
// The editor keeps the active selection (what the user sees and built-ins use by default) and
// the scratch selection (the destination marker of copies and moves); the handle check refuses
// the scratch selection and the one undo owns.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Makes the scratch selection, then the active one, and gives the undo log the active
// selection to record and replay. 0 or -2010 "Too many selections".
// The editor's start calls it on fresh tables, so the scratch selection takes position handle 0
// and keeps it: no selection the calls can name is 0, which they read as the active selection.
int InitSelections();
// Releases both and takes the active selection away from the undo log again.
void EndSelections();
int32_t ActiveSelection();

// A new selection, not shown (a single-position mark when `single`); its handle or -2010.
int32_t AllocSelection(bool single);
// Deselects it and gives its records back.
void ReleaseSelection(int32_t handle);
// 0 when the handle names a selection's begin record (a single mark only when accepted) that
// is neither the scratch nor undo's selection; else -2036 "Invalid selection handle".
int CheckSelectionHandle(int32_t handle, bool accept_single);
PositionRecord* SelectionBegin(int32_t handle);

// Starts the selection at the view: both ends on it, shown with the type, anchor in the begin.
void SetSelectionToCursor(PositionRecord* begin, uint8_t type, PositionRecord* view);
// Starts or extends the selection to the current view's cursor. 0; -2013 "Text not selected"
// on the top-of-file line; -2012 "Text already selected" for another type or buffer; -2073
// without a view.
int ExtendSelection(PositionRecord* begin, uint8_t type);

// Option letters of the select calls, as bits: I inclusive, N, C keep extending, E, P
// persistent.
inline constexpr int32_t kSelectInclusive = 1;
inline constexpr int32_t kSelectKeepExtending = 4;
inline constexpr int32_t kSelectPersistent = 16;
inline constexpr const char* kSelectOptionLetters = "INCEP";

// Selects at the cursor (handle < 1: the active selection): a single mark moves to the
// cursor; a two-position selection starts or extends. 0 or the error.
int SelectAtCursor(int32_t handle, uint8_t type, int32_t options);

// When the active selection is shown and extending: extends it to the cursor (rc gets the
// result); with the stop flag set, it stops extending.
void TrackSelectionToCursor();
bool& StopExtendingFlag();

void Deselect(PositionRecord* begin);
// The user interface's update reason for the active selection: noted (through the hook of
// undo_state.h) whenever the active selection appears, disappears, becomes empty or changes
// type, so that menus enable or disable the commands that need selected text.
inline constexpr int kUpdateReasonSelection = 4;
void NoteSelectionChange(const PositionRecord* begin);
void MakeSelectionActive(int32_t handle);
// A copy of a two-position selection (shown when the source is); its handle, -2036 for a
// single mark, -2010.
int32_t CloneSelection(int32_t handle);

// What an operation on a selection works with; filled by PrepareSelectionOp.
struct SelectionOpContext {
    uint8_t type = 0;
    PositionRecord* begin = nullptr;
    PositionRecord* end = nullptr;  // the begin record for a single mark
    int32_t begin_column = 0;
    int32_t end_column = 0;
    int32_t width = 0;
    BufferRecord* buffer = nullptr;
    PositionRecord* view = nullptr;
    BufferRecord* view_buffer = nullptr;
    int32_t view_column = 0;
    int32_t cursor_vs_begin = -1;  // ComparePositions of the cursor's line against the begin's
    int32_t cursor_vs_end = 1;
    char fill = ' ';
};
SelectionOpContext& SelectionOp();

// Bits of `allowed`: line selections, character selections, the message to give.
inline constexpr int32_t kAllowLine = 1;
inline constexpr int32_t kAllowChar = 2;
inline constexpr int32_t kAllowMessageLineOrBlock = 4;
// Fills the context for the selection. 0; -2013 when not shown; -2017, -2018 or -2035 for a
// type the operation does not take (block selections are always taken).
int PrepareSelectionOp(PositionRecord* begin, int32_t allowed);

// Deselects every selection and mark of the buffer (views stay).
void DropBufferSelections(BufferRecord* buffer);

// ---- API exports.
int32_t NXALLOCSELECTION(int32_t single);
int NXFREESELECTION(int32_t handle);
int NXSELECTLINE(int32_t handle, int32_t options);
int NXSELECTCHAR(int32_t handle, int32_t options);
int NXSELECTBLOCK(int32_t handle, int32_t options);
int NXDESELECT(int32_t window_id, int32_t handle);
int NXSHOWSELECTION(int32_t window_id, int32_t handle);
int32_t NXDUPLICATESELECTION(int32_t window_id, int32_t handle);

}  // namespace engine
