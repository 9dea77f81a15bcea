/*
 * Translates between view ids and records, and answers questions about the current buffer and
 * read-only state. A positive id names a window and means its current view; a negative id is the
 * bitwise complement of a position handle, so handle 5 is id -6.
 */
#include "engine/editing/windows/view_id.h"

#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/settings/default_options.h"

namespace engine {

PositionRecord* ViewRecordById(ViewId id) {
    if (id < 0) return IsPositionHandleValid(~id) ? PositionRecordByHandle(~id) : nullptr;
    WindowRecord* w = GetWindowRecord(id);
    return w ? w->current_view : nullptr;
}

// Stricter than the lookup above: id 0 is refused, and a position must also be attached to a
// window.
bool IsViewIdValid(ViewId id) {
    if (id > 0) return IsWindowIdValid(id);
    if (id == 0 || !IsPositionHandleValid(~id)) return false;
    return IsAttachedToWindow(PositionRecordByHandle(~id));
}

ViewId QueryWindowViewId(const WindowRecord* window) {
    return window->current_view ? ~window->current_view->id : window->id;
}

BufferRecord* CurrentBuffer() {
    WindowRecord* w = CurrentWindow();
    return w && w->current_view ? w->current_view->buffer : nullptr;
}

// The argument is the buffer shown before; the view is marked only if it now shows another.
void NoteBufferSwitch(const BufferRecord* buffer) {
    if (BufferSwitchMarksSuppressed()) return;
    WindowRecord* w = CurrentWindow();
    if (w && w->current_view && w->current_view->buffer != buffer) {
        MarkViewRefresh(w->current_view, 4);
    }
}

bool IsReadOnlyModeOn(const WindowRecord* window) {
    const PositionRecord* view = window->current_view;
    // Without the buffer's own flag, the window's mode has no effect.
    if (!view || !(view->buffer->read_only_flags & kBufferReadOnly)) return false;
    switch (window->read_only_mode) {
        case kReadOnlyOn:
            return true;
        case kReadOnlyFollowDefault:
            return QueryDefaultOption(17) != 0;
        default:
            return false;
    }
}

}  // namespace engine
