/*
 * Wraps the buffer of a window's view in the edit, replay and view objects that the engine's
 * SetUndoSteps works on, and hands the count over unchanged.
 */
#include "desktop/objects/editor/editor_undo_steps.h"

#include "engine/editing/buffer_text.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/window_call.h"
#include "engine/storage/undo_step.h"

namespace desktop {

void SetUndoStepsProperty(WindowRecord* window, int32_t count) {
    PositionRecord* view = TextView(window);
    if (view == nullptr) return;
    // Must outlive the replay object built on it; the order of declaration ensures that.
    BufferEdit edit(view->buffer);
    BufferUndoReplay buffer(view->buffer, edit);
    WindowUndoView undo_view(window);
    SetUndoSteps(buffer, undo_view, count);
}

}  // namespace desktop
