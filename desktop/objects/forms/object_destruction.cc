#include "desktop/objects/forms/object_destruction.h"

#include <utility>
#include <vector>

#include "common/object_types.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/editor_screens.h"
#include "desktop/objects/forms/form_focus.h"
#include "desktop/objects/forms/form_templates.h"
#include "desktop/objects/forms/modal_loop.h"
#include "desktop/objects/object_name_table.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "desktop/objects/windows/object_window_state.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_close.h"
#include "engine/editing/windows/window_host.h"
#include "engine/editing/windows/window_switch.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The command line is the text box the editor makes at start with this id.
// A frame handle of 1 stands for a window that is not made yet: there is nothing to destroy.
constexpr uint32_t kPlaceholderWindow = 1;

// The object model's one destruction state: what a destruction in progress tells the window
// procedures and handlers it runs (they call back into FreeWindowObject and the queries below),
// and the hooks of the layers that act when an object goes.
struct DestructionState {
    bool destroying_windows = false;  // DestroyCurrentWindow runs
    bool keep_records = false;        // windows go, their records stay
    // The object that the last unlinking left current (by id: it is looked up before use).
    int32_t left_current_id = 0;
    DestroyEventsHook destroy_events_hook = nullptr;
    ObjectMenuDestroyHook menu_destroy_hook = nullptr;
};

DestructionState& Destruction() {
    static DestructionState state;
    return state;
}

// The record still holds the object it held (ids can be given out again).
bool StillExists(const WindowRecord* w, int32_t id) {
    return IsWindowIdValid(id) && WindowRecordByHandle(id) == w;
}

// Sets a flag for the time of a scope and puts back what it held.
class FlagScope {
  public:
    FlagScope(bool& flag, bool value) : flag_(flag), saved_(std::exchange(flag, value)) {}
    ~FlagScope() { flag_ = saved_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
    bool saved_;
};

// The object whose window (or a window inside it) has the focus; null when none does.
WindowRecord* ObjectOfFocus() {
    if (!winsys::IsInitialized()) return nullptr;
    for (winsys::Hwnd w = winsys::QueryFocus(); w != 0 && w != winsys::kDesktop;
         w = winsys::GetParent(w)) {
        if (WindowRecord* object = WindowObjectFromHwnd(w)) return object;
    }
    return nullptr;
}

bool IsInSubtree(const WindowRecord* object, const WindowRecord* root) {
    for (; object != nullptr; object = object->parent) {
        if (object == root) return true;
    }
    return false;
}

// Before the windows go, the focus moves where the user expects it: a form's focus to the
// object recorded as its owner (unless the focus is in another form); a control that holds the
// focus hands it to its parent.
void HandFocusToOwner(WindowRecord* object) {
    if (object->api_host != nullptr || !HasRealWindow(object)) return;
    WindowRecord* focused = ObjectOfFocus();
    if (object->object_type == kTypeForm) {
        if (focused != nullptr && !IsInSubtree(focused, object) &&
            FindObjectForm(focused)->object_type == kTypeForm) {
            return;
        }
        WindowRecord* owner = GetWindowRecord(object->owner_id);
        if (owner != nullptr && HasRealWindow(owner)) FocusObjectWindow(owner);
        return;
    }
    if (focused != nullptr && IsInSubtree(focused, object) && object->parent != nullptr &&
        HasRealWindow(object->parent)) {
        FocusObjectWindow(object->parent);
    }
}

// The references the program keeps to an object's window are dropped with it.
void ForgetWindowReferences(WindowRecord* object) {
    const winsys::Hwnd capture = winsys::IsInitialized() ? winsys::QueryCapture() : 0;
    if (capture != 0 && (capture == winsys::Hwnd(object->client_handle) ||
                         capture == winsys::Hwnd(object->frame_handle))) {
        ReleaseMouseForObject(object);
    }
    ForgetFocusObject(object->id);
}

void DestroyMenuOf(WindowRecord* object) {
    if (const ObjectMenuDestroyHook hook = Destruction().menu_destroy_hook) hook(object);
}

// The buffer of a list box or an editor control: hidden and made for it.
bool IsControlBuffer(const BufferRecord* buffer) {
    constexpr uint8_t kControlBuffer = kBufferHidden | kBufferOwnedByControl;
    return (buffer->buffer_flags & kControlBuffer) == kControlBuffer;
}

bool IsShownByOtherWindow(const BufferRecord* buffer, const WindowRecord* object) {
    return FindWindowInTableOrder([&](WindowRecord* w) {
               return w != object && w->current_view != nullptr &&
                      w->current_view->buffer == buffer;
           }) != nullptr;
}

// Every view but the last goes; the last one's buffer is deleted when it was the control's own
// hidden buffer and no other window shows it; then the last view goes too.
void ReleaseViews(WindowRecord* object) {
    while (object->current_view != nullptr &&
           object->current_view->window_next != object->current_view) {
        RemoveWindowCurrentView(object);
    }
    PositionRecord* last = object->current_view;
    if (last != nullptr && !IsEditorWindowObject(object) && last->buffer != nullptr &&
        IsControlBuffer(last->buffer) && !IsShownByOtherWindow(last->buffer, object)) {
        WindowRecord* current = CurrentWindow();
        const int32_t current_id = current != nullptr ? current->id : 0;
        SetCurrentWindow(object);
        DeleteBufferRecord(last->buffer);
        SetCurrentWindow(StillExists(current, current_id) ? current : nullptr);
    }
    while (object->current_view != nullptr) RemoveWindowCurrentView(object);
    UnlinkGlobalRingEntry(object);
}

// Takes the object out of its parent's ring of children and notes who becomes current: the
// parent for an only child, else the previous sibling (which takes a first child's place); for
// an object without parent the MDI frame object's first child.
void UnlinkObject(WindowRecord* object) {
    WindowRecord* parent = object->parent;
    DiscardFormNameTable(parent);  // the form loses a name
    const bool alone = object->sibling_prev == nullptr || object->sibling_prev == object;
    WindowRecord* left_current = nullptr;
    if (parent == nullptr) {
        if (!alone) {
            object->sibling_prev->sibling_next = object->sibling_next;
            object->sibling_next->sibling_prev = object->sibling_prev;
        }
        const WindowRecord* frame = MdiFrameObject();
        left_current = frame != nullptr && frame->first_child != object ? frame->first_child
                                                                        : nullptr;
    } else if (alone) {
        if (parent->first_child == object) parent->first_child = nullptr;
        left_current = parent;
    } else {
        object->sibling_prev->sibling_next = object->sibling_next;
        object->sibling_next->sibling_prev = object->sibling_prev;
        if (parent->first_child == object) parent->first_child = object->sibling_prev;
        left_current = object->sibling_prev;
    }
    object->sibling_next = object->sibling_prev = nullptr;
    object->parent = nullptr;
    Destruction().left_current_id = left_current != nullptr ? left_current->id : 0;
}

// Frees what the object owns and its record, and unlinks it; its parent.
WindowRecord* ReleaseObject(WindowRecord* object) {
    WindowRecord* parent = object->parent;
    if (object->object_type != kTypeTextBox) DetachEditorScreen(object);
    ReleaseViews(object);
    UnlinkObject(object);
    object->first_child = nullptr;
    FreeWindowRecord(object);  // with its string properties and value cells (free hook)
    return parent;
}

// Windows only: the subtree's windows go, children first; every record stays.
void DestroyWindowsOnly(WindowRecord* object) {
    if (WindowRecord* first = object->first_child) {
        WindowRecord* child = first;
        do {
            WindowRecord* next = child->sibling_next;
            DestroyWindowsOnly(child);
            child = next;
        } while (child != nullptr && child != first);
    }
    SyncComboTextProperties(object);
    if (object->frame_handle > kPlaceholderWindow) {
        FlagScope keep(Destruction().keep_records, true);
        Host().DestroyObjectWindow(object);
    }
    DestroyMenuOf(object);
    ForgetWindowReferences(object);
    object->frame_handle = 0;
    object->client_handle = 0;
    DetachEditorScreen(object);
}

void DestroyWindowOf(WindowRecord* object) {
    DestroyMenuOf(object);
    ForgetWindowReferences(object);
    if (object->api_host != nullptr && object->object_type != kTypeEditorControl) {
        DestroyHostMdiChild(object);
    } else if (object->frame_handle > kPlaceholderWindow) {
        Host().DestroyObjectWindow(object);  // the window procedure may free the record
    }
}

int32_t DestroyCurrent() {
    WindowRecord* object = CurrentWindow();
    if (object == nullptr || IsWindowHidden(object) || object == MdiFrameObject() ||
        IsCommandLineObject(object)) {
        return 0;
    }
    const int32_t id = object->id;
    RaiseDestroyEvents(object);
    if (!StillExists(object, id)) return 0;  // its handlers destroyed it themselves
    if (CurrentWindow() != object) MakeWindowCurrent(object);
    if (object->design_mode && !IsSpecialObject(object)) InvalidateSelectionFrame(object);

    FlagScope guard(Destruction().destroying_windows, true);
    FocusEventsHeld held;
    if (object->modal_level != 0) {
        object->modal_level = 0;
        EndModalLoop(object);
    }
    HandFocusToOwner(object);
    if (object->api_host == nullptr && HasRealWindow(object)) {
        winsys::ShowWindow(winsys::Hwnd(object->frame_handle), false);
    }
    Destruction().left_current_id = 0;
    DestroyObjectTree(object);

    if (WindowRecord* top = FindModalForms().top) RestoreFormFocus(top);
    if (WindowRecord* left = GetWindowRecord(Destruction().left_current_id)) {
        MakeWindowCurrent(left);
    } else if (CurrentWindow() == nullptr) {
        MakeWindowCurrent(GetWindowRecord(kSystemWindowId));
    }
    return 0;
}

}  // namespace

int32_t DestroyCurrentWindow() {
    return DestroyCurrent();
}

void DestroyTopLevelFormWindows() {
    // Ids first: taking a tree's windows down must not change the walk.
    std::vector<int32_t> forms;
    FindWindowInTableOrder([&forms](WindowRecord* w) {
        if (IsFormObject(w) && w->frame_handle > kPlaceholderWindow &&
            winsys::GetParent(winsys::Hwnd(w->frame_handle)) == winsys::kDesktop) {
            forms.push_back(w->id);
        }
        return false;
    });
    for (int32_t id : forms) {
        if (IsWindowIdValid(id)) DestroyWindowsOnly(WindowRecordByHandle(id));
    }
}

void DestroyObjectWindowsOnly(WindowRecord* object) {
    DestroyWindowsOnly(object);
}

void DestroyObjectTree(WindowRecord* object) {
    // Every pass frees the first child (a child that cannot be freed any other way is freed
    // below), so the loop ends.
    while (WindowRecord* child = object->first_child) DestroyObjectTree(child);
    const int32_t id = object->id;
    if (object->frame_handle != 0) {
        DestroyWindowOf(object);
        if (!StillExists(object, id)) return;  // its window procedure released it
        object->frame_handle = 0;
        object->client_handle = 0;
    }
    // A windowless object, or one whose window left its record: freed here.
    ForgetFocusObject(id);
    ReleaseObject(object);
}

WindowRecord* FreeWindowObject(WindowRecord* object) {
    if (Destruction().keep_records || object == nullptr) return nullptr;
    return ReleaseObject(object);
}

bool DestroyingWindows() {
    return Destruction().destroying_windows;
}

DestroyEventsHook SetDestroyEventsHook(DestroyEventsHook hook) {
    return std::exchange(Destruction().destroy_events_hook, hook);
}

void RaiseDestroyEvents(WindowRecord* object) {
    if (const DestroyEventsHook hook = Destruction().destroy_events_hook) hook(object);
}

ObjectMenuDestroyHook SetObjectMenuDestroyHook(ObjectMenuDestroyHook hook) {
    return std::exchange(Destruction().menu_destroy_hook, hook);
}

}  // namespace desktop
