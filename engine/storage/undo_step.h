// Closing an undo step: what the command loop calls after every command, and switching a
// buffer's undo on and off.
//
// A step is everything recorded between two step closes. The close first records what the
// command changed outside the text (the selection, the modified flag, the view), marks the
// newest record as the step's start, counts the step and trims the oldest steps past the limit.
// A step that holds nothing but its own view records is cursor-only: marked, never counted.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class UndoBuffer;
class UndoView;
struct UndoLog;

// Closes the current step of the view's buffer. Failures end the close early (the step is not
// marked and its records join the next step); always 0. During a run of undos or redos a step
// that changed no text is not recorded, so that the run goes on past it.
int CloseUndoStep(UndoBuffer& buffer, UndoView& view);

// Records what changed in the view since the last close (kinds 12, 13, 0/1, 2/3) and remembers
// the new state; 1 when a record could not be written.
int RecordViewChanges(UndoLog& log, UndoView& view);

// The buffer's undo-steps setting: a negative count counts as 0; 0 frees the log and switches
// undo off; a positive count while undo was off starts a fresh log whose snapshot of the view
// is current.
void SetUndoSteps(UndoBuffer& buffer, UndoView& view, int32_t count);

}  // namespace engine
