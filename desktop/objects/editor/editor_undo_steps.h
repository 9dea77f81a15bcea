// The undo-steps setting of a buffer as the editor-window property sets it.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/editing/window_record.h"

namespace desktop {

// Sets the undo steps of the buffer of the window's view: a negative count counts as 0; 0
// notes update reason 2 when the buffer has an undo log, then frees the log (undo off); a
// positive count while undo was off closes the step, frees the log and closes the step again,
// so the new log starts with a snapshot of the view as it is; the count is then the buffer's
// limit. Nothing for a window without a view.
void SetUndoStepsProperty(WindowRecord* window, int32_t count);

}  // namespace desktop
