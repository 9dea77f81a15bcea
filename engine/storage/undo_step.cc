#include "engine/storage/undo_step.h"

#include <cstring>

#include "engine/storage/undo_host.h"
#include "engine/storage/undo_log.h"
#include "engine/storage/undo_record.h"
#include "engine/storage/undo_selection.h"
#include "engine/storage/undo_state.h"

namespace engine {

using undo::RecordWriter;

namespace {

constexpr int kColumnWord = 0;
constexpr int kRowWord = 1;
constexpr int kLeftEdgeWord = 2;

int Write(UndoLog& log, const RecordWriter& r) {
    return WriteUndoRecord(log, r.data(), r.size());
}

void SnapshotView(UndoLog& log, UndoView& view) {
    view.DisplayWords(log.undoRecordedView);
    log.undoRecordedPoint = view.LinePoint();
}

// A step closed during a run of undos or redos, outside its replays, that changed no text (a
// text record would have ended the run): the cursor moved, a selection was made, the file was
// saved. Nothing is recorded, so that the run goes on past it: the next undo takes back the next
// older change and a redo brings back the last one undone, as the user expects. The snapshots
// are brought up to date, and a save is noted for the rest of the run.
bool CloseStepWithinRun(UndoLog& log, UndoView& view, uint8_t modified) {
    if (UndoReplay().replaying || log.undoCounter == 0 || log.undoMaxSteps == 0) return false;
    SaveSelectionState();
    if (modified != log.undoRecordedModified) {
        log.undoSavedInRun = 1;
        log.undoRecordedModified = modified;
    }
    log.undoRecordedHexDigit = view.HexDigit() != 0 ? 1 : 0;
    log.undoRecordedHexTop = view.HexTop();
    SnapshotView(log, view);
    log.undoStepHasRecords = 0;
    return true;
}

}  // namespace

int RecordViewChanges(UndoLog& log, UndoView& view) {
    uint8_t digit = view.HexDigit() != 0 ? 1 : 0;
    if (digit != log.undoRecordedHexDigit) {
        if (Write(log, RecordWriter(undo::kHexDigit).Byte(log.undoRecordedHexDigit)) < 0) return 1;
        log.undoRecordedHexDigit = digit;
    }
    int32_t top = view.HexTop();
    if (top != log.undoRecordedHexTop) {
        if (Write(log, RecordWriter(undo::kHexTop).I32(log.undoRecordedHexTop)) < 0) return 1;
        log.undoRecordedHexTop = top;
    }

    int32_t words[kUndoDisplayWords];
    view.DisplayWords(words);
    const int32_t* old = log.undoRecordedView;
    bool recorded = false;
    if (words[kLeftEdgeWord] == old[kLeftEdgeWord]) {
        if (words[kColumnWord] != old[kColumnWord] || UndoReplay().force_column) {
            if (Write(log, RecordWriter(undo::kColumn).I32(old[kColumnWord])) < 0) return 1;
            recorded = true;
        }
    } else {
        RecordWriter r(undo::kColumnAndLeftEdge);
        r.I32(old[kColumnWord]).I32(old[kLeftEdgeWord]);
        if (Write(log, r) < 0) return 1;
        recorded = true;
    }

    TextPoint point = view.LinePoint();
    if (!(point == log.undoRecordedPoint) || words[kRowWord] != old[kRowWord]) {
        const TextPoint& was = log.undoRecordedPoint;
        RecordWriter r(was.down == 0 ? undo::kCursorPoint : undo::kCursorPointDown);
        r.I64(was.offset).I32(old[kRowWord]);
        if (was.down != 0) r.I32(was.down);
        if (Write(log, r) < 0) return 1;
        log.undoRecordedPoint = point;
        recorded = true;
    }
    if (recorded) std::memcpy(log.undoRecordedView, words, sizeof words);
    return 0;
}

int CloseUndoStep(UndoBuffer& buffer, UndoView& view) {
    UndoLog& log = buffer.Log();
    uint8_t modified = buffer.Modified() ? 1 : 0;
    if (!log.undoStepLost && CloseStepWithinRun(log, view, modified)) return 0;
    RecordSelectionChange();

    if (log.undoStepLost) {
        // Nothing of a step that lost a record can be undone, nor anything before it: what it
        // recorded after the loss goes too (a replay empties the log itself once it is done),
        // and the next step starts from the buffer and view as they are now. Above all no
        // modified record survives, which could mark changed text as saved.
        if (!UndoReplay().replaying) ClearUndoLog(log);
        log.undoStepLost = 0;
        log.undoRecordedModified = modified;
        SnapshotView(log, view);
        log.undoStepHasRecords = 0;
        return 0;
    }
    if (modified != log.undoRecordedModified) {
        if (log.undoMaxSteps != 0 &&
            Write(log, RecordWriter(undo::kModified).Byte(log.undoRecordedModified)) < 0) {
            return 0;
        }
        log.undoRecordedModified = modified;
    }

    if (log.undoMaxSteps == 0) {
        SnapshotView(log, view);
        log.undoStepHasRecords = 0;
        return 0;
    }
    bool had_records = log.undoStepHasRecords != 0;
    if (RecordViewChanges(log, view) != 0) return 0;
    bool cursor_only = !had_records && log.undoStepHasRecords != 0;
    if (cursor_only) log.undoStepHasRecords = 0;

    if (MarkUndoStep(log, cursor_only, UndoReplay().replaying) < 0) return 0;
    log.undoStepHasRecords = 0;
    return 0;
}

void SetUndoSteps(UndoBuffer& buffer, UndoView& view, int32_t count) {
    UndoLog& log = buffer.Log();
    if (count < 0) count = 0;
    if (count == 0) {
        if (log.undoNewest >= 0 && UndoReplay().note_update_reason) {
            UndoReplay().note_update_reason(2);
        }
        FreeUndoChain(log);
    } else if (log.undoMaxSteps == 0) {
        CloseUndoStep(buffer, view);
        FreeUndoChain(log);
        CloseUndoStep(buffer, view);
    }
    log.undoMaxSteps = count;
}

}  // namespace engine
