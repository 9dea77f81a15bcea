#include "engine/editing/windows/window_names.h"

#include "engine/editing/files/buffer_names.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/window_host.h"

namespace engine {

namespace {

// The walk of the windows by buffer name: the id of the window the last walk found, 0 when it
// found none; the next walk starts after it unless restarted. A look-up that is no walk
// (FindWindowShowingName) leaves it as it was.
struct WindowNameWalk {
    int32_t last_window_id = 0;
};
WindowNameWalk g_window_walk;

bool IsEditorControl(const WindowRecord* w) {
    return w->editor_control != 0 || w->object_type == kTypeEditorControl;
}

bool WindowMatches(WindowRecord* w, std::string_view name, int32_t flags) {
    if (w->current_view == nullptr || w->current_view->buffer == nullptr) return false;
    if ((flags & kWindowMatchAnyParent) == 0 &&
        (MdiFrameObject() == nullptr || w->parent != MdiFrameObject())) {
        return false;
    }
    if ((flags & kWindowMatchHidden) == 0 && (w->window_flags & kWindowHidden) != 0) return false;
    if ((flags & kWindowMatchEditorControlsOnly) != 0 && !IsEditorControl(w)) return false;
    if ((flags & kWindowMatchNoEditorControls) != 0 && IsEditorControl(w)) return false;
    if ((flags & kWindowMatchInvisible) == 0 && !Host().IsVisible(w)) return false;
    return BufferFileNameMatches(w->current_view->buffer, name, (flags & kWindowMatchWhole) != 0);
}

}  // namespace

WindowRecord* MatchWindowBufferName(std::string_view name, bool restart, int32_t flags) {
    const int32_t after = restart ? 0 : g_window_walk.last_window_id;
    WindowRecord* found = FindWindowInTableOrder(
        [&](WindowRecord* w) { return w->id > after && WindowMatches(w, name, flags); });
    g_window_walk.last_window_id = found != nullptr ? found->id : 0;
    return found;
}

WindowRecord* FindWindowShowingName(std::string_view name, int32_t flags) {
    const int32_t kept = g_window_walk.last_window_id;
    WindowRecord* found = MatchWindowBufferName(name, true, flags);
    g_window_walk.last_window_id = kept;
    return found;
}

}  // namespace engine
