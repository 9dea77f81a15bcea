// Undo and redo as the keys do them: one state of the text back or forward at a time.
//
// The log replays backwards whatever was done last, its own undos and redos included, so a run
// of plain undos after a redo, or after an edit that followed an undo, would pass through texts
// the user has left behind. The keys instead keep the texts as a line: the edits made one after
// the other, the original at its start. Each undo key goes one text back along it and stops at
// the original; each redo key goes one forward and stops at the last; an edit made in between
// cuts off what lay ahead. The log records exactly what it always records; beside it the keys
// keep where in the log each move along the line can be replayed from.
//
// A move is a stretch of the log, replayed step by step from its newest record back to where it
// ends: the edits made since the last key (their stretch runs back to the record that was newest
// then), or the steps one key appended (replaying them undoes that key). A key replays steps
// until one changes the text (or the lines, their flags or the modified flag); steps that only
// moved the cursor or the selection go on the way. Undo keys take from `back` and push what they
// appended onto `forward`; redo keys the other way round; an edit clears `forward`.
//
// The replays run as one undo run of the log (its counter stays above 0), so cursor moves and
// saves between keys are not recorded and the log's oldest steps are not trimmed; the first
// change of the text ends the run, and the next key takes the new edits in.
#pragma once

#include <vector>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/undo_log.h"

namespace engine {

class UndoBuffer;
class UndoView;

// A stretch of the log: replaying from `start` (a record) back to `end` (a record, or
// kNoUndoBlock for the oldest end of the log), both as a replay cursor stands.
struct UndoKeyStretch {
    UndoCursor start;
    UndoCursor end;
};

// What the keys keep beside a buffer's log (UndoLog::keys); goes with the log's blocks.
struct UndoKeyHistory {
    std::vector<UndoKeyStretch> back;     // the newest takes the text one state back
    std::vector<UndoKeyStretch> forward;  // the newest takes it one state forward
    UndoCursor seen;                      // the newest record when the last key was done
};

// One state back: the change mask of the step that changed the text (>= 0), -2033 "Nothing to
// undo" at the original (the cursor stays where it was), or a replay's error.
int UndoKey(UndoBuffer& buffer, UndoView& view);
// One state forward: as UndoKey, with -2034 "Nothing to redo" at the last state.
int RedoKey(UndoBuffer& buffer, UndoView& view);
// 0 when UndoKey ('Z') or RedoKey ('Y') has a stretch to replay, else -2033 / -2034. The caller
// closes the current step first.
int QueryUndoKeyStatus(UndoBuffer& buffer, char key);

// The log's trimming drops a block (`from_offset` 0) or cuts a block's records at `from_offset`
// and beyond: what the keys kept there goes (a stretch that ended there now ends at the oldest
// end of the log).
void ForgetTrimmedUndoKeys(UndoLog& log, int32_t block, int32_t from_offset);
// Frees what the keys keep (the log is being freed or emptied).
void FreeUndoKeys(UndoLog& log);

}  // namespace engine
