/*
 * Notices when the active selection has changed and writes undo records from which a replay can
 * bring the earlier one back. One file-wide watch holds the installed model and the last snapshot;
 * each check asks the model for the selection afresh and compares the two. Without a model nothing
 * is compared or recorded.
 */
#include "engine/storage/undo_selection.h"

#include "engine/storage/undo_record.h"
#include "engine/storage/undo_recorders.h"

namespace engine {

namespace {

// The undo log's watch on the active selection: the model that knows it, and the selection as
// last recorded (both end records and their points).
struct SelectionWatch {
    UndoSelectionModel* model = nullptr;
    UndoSelectionSnapshot snapshot;
};
SelectionWatch g_watch;

// The points are left out, so ends that differ only in their point count as equal.
bool SameEnd(const UndoSelectionEnd& a, const UndoSelectionEnd& b) {
    return a.line.block == b.line.block && a.line.line_offset == b.line.line_offset &&
           a.line.line_index == b.line.line_index && a.line.block_base == b.line.block_base &&
           a.line.line_number == b.line.line_number && a.column == b.column &&
           a.column_follows_text == b.column_follows_text;
}

bool SameSelection(const UndoSelectionSnapshot& a, const UndoSelectionSnapshot& b) {
    return a.shown == b.shown && a.log == b.log && a.type == b.type && a.flags == b.flags &&
           a.mark_kind == b.mark_kind && SameEnd(a.begin, b.begin) && SameEnd(a.end, b.end);
}

}  // namespace

void SetUndoSelectionModel(UndoSelectionModel* model) {
    g_watch.model = model;
    // Reset first, so that with a null model nothing of the previous model's selection stays
    // behind.
    g_watch.snapshot = UndoSelectionSnapshot{};
    if (model != nullptr) model->Current(&g_watch.snapshot);
}

UndoSelectionModel* GetUndoSelectionModel() {
    return g_watch.model;
}

bool SelectionStateChanged() {
    if (g_watch.model == nullptr) return false;
    UndoSelectionSnapshot now;
    g_watch.model->Current(&now);
    return !SameSelection(now, g_watch.snapshot);
}

void SaveSelectionState() {
    if (g_watch.model != nullptr) g_watch.model->Current(&g_watch.snapshot);
}

void InvalidateSelectionSnapshot() {
    // Only this field is spoiled: the old points and columns must survive, because
    // RecordSelectionChange writes them out.
    if (g_watch.snapshot.shown) g_watch.snapshot.end.line.block = -2;  // no block has this index
}

void RecordSelectionChange() {
    if (g_watch.model == nullptr) return;
    UndoSelectionSnapshot now;
    g_watch.model->Current(&now);
    if (SameSelection(now, g_watch.snapshot)) return;
    const UndoSelectionSnapshot& was = g_watch.snapshot;
    // Failures only skip the record: a lost selection record never stops a step.
    if (was.shown) {
        bool other_buffer = now.log != was.log;
        // A selection that went from buffer A to buffer B gives B a deselect record here and A its
        // old selection below. Within one buffer the old selection's record is enough, since
        // Restore deselects first.
        if (now.log != nullptr && other_buffer && (was.type == now.type || now.shown)) {
            RecordDeselect(*now.log);
        }
        if (was.log != nullptr && was.log->undoMaxSteps != 0) {
            undo::RecordWriter r(undo::kSelection);
            r.I64(was.begin.point.offset).I32(was.begin.point.down).I32(was.begin.column);
            r.I64(was.end.point.offset).I32(was.end.point.down).I32(was.end.column);
            r.Byte(was.type).Byte(was.flags).Byte(was.mark_kind);
            WriteUndoRecord(*was.log, r.data(), r.size());
        }
    } else if (now.shown && now.log != nullptr) {
        RecordDeselect(*now.log);
    }
    // Comes last because `was` refers to this snapshot. It also runs when nothing could be
    // written, so the same change is not tried again.
    g_watch.snapshot = now;
}

}  // namespace engine
