#include "engine/storage/undo_selection.h"

#include "engine/storage/undo_record.h"
#include "engine/storage/undo_recorders.h"

namespace {

UndoSelectionModel* g_model = nullptr;
// The active selection as last recorded (both end records and their points).
UndoSelectionSnapshot g_snapshot;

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
    g_model = model;
    g_snapshot = UndoSelectionSnapshot{};
    if (model != nullptr) model->Current(&g_snapshot);
}

UndoSelectionModel* GetUndoSelectionModel() {
    return g_model;
}

bool SelectionStateChanged() {
    if (g_model == nullptr) return false;
    UndoSelectionSnapshot now;
    g_model->Current(&now);
    return !SameSelection(now, g_snapshot);
}

void SaveSelectionState() {
    if (g_model != nullptr) g_model->Current(&g_snapshot);
}

void InvalidateSelectionSnapshot() {
    if (g_snapshot.shown) g_snapshot.end.line.block = -2;  // no block has this index
}

void RecordSelectionChange() {
    if (g_model == nullptr) return;
    UndoSelectionSnapshot now;
    g_model->Current(&now);
    if (SameSelection(now, g_snapshot)) return;
    const UndoSelectionSnapshot& was = g_snapshot;
    // Failures only skip the record: a lost selection record never stops a step.
    if (was.shown) {
        bool other_buffer = now.log != was.log;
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
    g_snapshot = now;
}
