#include "desktop/objects/forms/form_window_recreation.h"

#include <algorithm>
#include <vector>

#include "common/object_types.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "desktop/objects/windows/object_window_state.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_switch.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// What the windows of the subtree were before they went: the placement that the objects' own
// records do not tell.
struct WindowsBefore {
    std::vector<int32_t> inner_forms;     // forms whose window stood inside another window
    std::vector<int32_t> hidden_designs;  // objects in design mode whose window was hidden
    int32_t focus_id = 0;                 // the object whose window had the focus, 0: none
};

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool StillExists(const WindowRecord* w, int32_t id) {
    return IsWindowIdValid(id) && WindowRecordByHandle(id) == w;
}

template <typename Visit>
void ForEachChild(WindowRecord* object, Visit visit) {
    WindowRecord* first = object->first_child;
    if (first == nullptr) return;
    // The next sibling is read before the visit, which may free the child.
    std::vector<WindowRecord*> children;
    WindowRecord* child = first;
    do {
        children.push_back(child);
        child = child->sibling_next;
    } while (child != nullptr && child != first);
    for (WindowRecord* c : children) visit(c);
}

void NoteWindows(WindowRecord* object, WindowsBefore* before) {
    if (HasRealWindow(object)) {
        const winsys::Hwnd frame = winsys::Hwnd(object->frame_handle);
        if (object->object_type == kTypeForm && winsys::GetParent(frame) != winsys::kDesktop) {
            before->inner_forms.push_back(object->id);
        }
        if (object->design_mode && !winsys::IsWindowVisible(frame)) {
            before->hidden_designs.push_back(object->id);
        }
    }
    ForEachChild(object, [before](WindowRecord* child) { NoteWindows(child, before); });
}

int32_t ObjectOfFocusId() {
    if (!winsys::IsInitialized()) return 0;
    for (winsys::Hwnd w = winsys::QueryFocus(); w != 0 && w != winsys::kDesktop;
         w = winsys::GetParent(w)) {
        if (WindowRecord* object = WindowObjectFromHwnd(w)) return object->id;
    }
    return 0;
}

// The parent window's object and the creation flags the object's window is made with.
struct Placement {
    WindowRecord* parent = nullptr;
    uint32_t flags = kWindowChild;
};

Placement PlacementOf(WindowRecord* object, const WindowsBefore& before) {
    Placement place;
    if (object->object_type == kTypeForm && object->embedded_slot != 0) {
        place.parent = MdiFrameObject();
    } else if (object->parent != nullptr &&
               (object->object_type != kTypeForm || Contains(before.inner_forms, object->id))) {
        place.parent = object->parent;
    } else {
        WindowRecord* owner = GetWindowRecord(object->owner_id);
        place.parent = owner != nullptr && HasRealWindow(owner) ? owner : nullptr;
        place.flags = kWindowTopLevel;
    }
    if (Contains(before.hidden_designs, object->id)) place.flags |= kWindowHiddenInDesign;
    return place;
}

// Pre-order: the object's window, then its children's. An object whose window cannot be made
// goes with its subtree.
void RecreateTree(WindowRecord* object, const WindowsBefore& before) {
    const Placement place = PlacementOf(object, before);
    const int32_t owner_id = object->owner_id;  // the owner stays what it was
    const int32_t rc = RecreateObjectWindow(object, place.parent, place.flags);
    object->owner_id = owner_id;
    if (rc < 0) {
        DestroyObjectTree(object);
        return;
    }
    ForEachChild(object, [&before](WindowRecord* child) { RecreateTree(child, before); });
}

}  // namespace

int32_t RecreateFormWindows() {
    WindowRecord* root = CurrentWindow();
    if (root == nullptr || !HasRealWindow(root) || IsSpecialObject(root)) return 0;
    const int32_t root_id = root->id;
    WindowsBefore before;
    NoteWindows(root, &before);
    before.focus_id = ObjectOfFocusId();
    {
        FocusEventsHeld held;
        DestroyObjectWindowsOnly(root);
        RecreateTree(root, before);
    }
    WindowRecord* focused = GetWindowRecord(before.focus_id);
    if (focused != nullptr && HasRealWindow(focused) && ObjectOfFocusId() != before.focus_id) {
        FocusObjectWindow(focused);
    }
    WindowRecord* current = CurrentWindow();
    if (!StillExists(root, root_id) || current == nullptr || !HasRealWindow(current)) {
        MakeWindowCurrent(GetWindowRecord(kCommandLineObjectId));
    }
    return 0;
}

}  // namespace desktop
