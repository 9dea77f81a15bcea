#include "pm/objects/object_destruction.h"

#include "engine/editing/record_tables.h"
#include "engine/editing/window_close.h"
#include "engine/editing/window_record.h"
#include "engine/editing/window_switch.h"
#include "platform/pm/window.h"
#include "pm/objects/modal_loop.h"
#include "pm/objects/object_tree.h"
#include "pm/objects/object_types.h"
#include "pm/objects/object_window_state.h"

namespace {

// The command line is the text box the editor makes at start with this id.
constexpr int32_t kCommandLineObjectId = 4;

bool g_destroying_windows = false;
DestroyEventsHook g_destroy_events_hook = nullptr;

// The record still holds the object it held (ids can be given out again).
bool StillExists(const WindowRecord* w, int32_t id) {
    return IsWindowIdValid(id) && WindowRecordByHandle(id) == w;
}

bool IsCommandLineObject(const WindowRecord* w) {
    return w->id == kCommandLineObjectId && w->object_type == kTypeTextBox;
}

// The object that becomes current when `object` goes: its parent when it is an only child,
// else its previous sibling; without a parent the MDI frame object's first child.
WindowRecord* SuccessorOf(const WindowRecord* object) {
    if (object->parent == nullptr) {
        const WindowRecord* frame = MdiFrameObject();
        return frame != nullptr && frame->first_child != object ? frame->first_child : nullptr;
    }
    const bool only_child = object->sibling_prev == nullptr || object->sibling_prev == object;
    return only_child ? object->parent : object->sibling_prev;
}

// Restores the guard however DestroyCurrentWindow leaves.
class DestroyingGuard {
  public:
    DestroyingGuard() : before_(g_destroying_windows) { g_destroying_windows = true; }
    ~DestroyingGuard() { g_destroying_windows = before_; }
    DestroyingGuard(const DestroyingGuard&) = delete;
    DestroyingGuard& operator=(const DestroyingGuard&) = delete;

  private:
    bool before_;
};

}  // namespace

int32_t DestroyCurrentWindow() {
    WindowRecord* object = CurrentWindow();
    if (object == nullptr || IsWindowHidden(object) || object == MdiFrameObject() ||
        IsCommandLineObject(object)) {
        return 0;
    }
    const int32_t id = object->id;
    RaiseDestroyEvents(object);
    if (!StillExists(object, id)) return 0;  // its handlers destroyed it themselves
    if (CurrentWindow() != object) MakeWindowCurrent(object);

    DestroyingGuard guard;
    if (object->modal_level != 0) {
        object->modal_level = 0;
        EndModalLoop(object);
    }
    WindowRecord* successor = SuccessorOf(object);
    const int32_t successor_id = successor != nullptr ? successor->id : 0;
    if (object->host_mdi_frame == nullptr && object->frame_handle != 0 &&
        pm::IsWindow(pm::Hwnd(object->frame_handle))) {
        pm::ShowWindow(pm::Hwnd(object->frame_handle), false);
    }
    if (const int32_t rc = DestroyWindowObject(object); rc < 0) return rc;

    if (successor != nullptr && StillExists(successor, successor_id)) {
        MakeWindowCurrent(successor);
    }
    if (WindowRecord* top = FindModalForms().top) FocusObjectWindow(top);
    return 0;
}

bool DestroyingWindows() {
    return g_destroying_windows;
}

DestroyEventsHook SetDestroyEventsHook(DestroyEventsHook hook) {
    const DestroyEventsHook old = g_destroy_events_hook;
    g_destroy_events_hook = hook;
    return old;
}

void RaiseDestroyEvents(WindowRecord* object) {
    if (g_destroy_events_hook != nullptr) g_destroy_events_hook(object);
}
