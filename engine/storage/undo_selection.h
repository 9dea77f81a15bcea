// The selection model as the undo log sees it, and the snapshot of the active selection that
// each step close compares against.
//
// The selection code (the editing layer) implements UndoSelectionModel and installs it with
// SetUndoSelectionModel; storage never sees selection records themselves. Without a model the
// log records and replays no selection changes. The snapshot is the one global the design gives
// it; SelectionStateChanged and SaveSelectionState are also called by the selection tracker.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"
#include "engine/storage/undo_log.h"

namespace engine {

// One end record of a selection as far as the step close compares it, with its point.
struct UndoSelectionEnd {
    LinePosition line;
    int32_t column = 0;
    uint8_t column_follows_text = 0;
    TextPoint point;  // filled only when the selection is shown
};

struct UndoSelectionSnapshot {
    bool shown = false;
    UndoLog* log = nullptr;  // the log of the selection's buffer (names the buffer)
    UndoSelectionEnd begin;
    UndoSelectionEnd end;
    uint8_t type = 0;  // 1 line, 2 character, 4 block
    uint8_t flags = 0;
    uint8_t mark_kind = 0;
};

// What a kind-4 record gives back to the model on replay.
struct UndoSelectionTarget {
    TextPoint begin;
    int32_t begin_column;
    TextPoint end;
    int32_t end_column;
    uint8_t type;
    uint8_t flags;
    uint8_t mark_kind;
};

class UndoView;

class UndoSelectionModel {
  public:
    virtual ~UndoSelectionModel() = default;
    // The active selection now: both end records and, when it is shown, their points.
    virtual void Current(UndoSelectionSnapshot* out) = 0;
    // Removes the active selection (replay of a deselect record).
    virtual void Deselect() = 0;
    // Makes the active selection again in the view's buffer: deselect, go to the begin point in
    // the window, start the selection there with the type and begin column, go to the end point
    // and set the end from it, restore flags and mark kind. 0 or the error of the search.
    virtual int Restore(UndoView& view, const UndoSelectionTarget& target) = 0;
};

void SetUndoSelectionModel(UndoSelectionModel* model);
UndoSelectionModel* GetUndoSelectionModel();

// True when either end of the active selection differs from the snapshot.
bool SelectionStateChanged();
// Takes a new snapshot of the active selection.
void SaveSelectionState();
// Makes the snapshot's end copy unequal to any record, so that the next step close records the
// selection (used by recorders of line insertions and deletions while a selection is shown).
void InvalidateSelectionSnapshot();
// Records kinds 5 and 4 as the selection changed since the snapshot, then takes a new one.
void RecordSelectionChange();

}  // namespace engine
