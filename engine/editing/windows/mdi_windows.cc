/*
 * Creates window records, keeps them in circular sibling rings under a parent, and answers lookups
 * by handle, number or id. The parent points at one member of the ring, its first child, whose
 * previous sibling is therefore the last child. Creation links the record and fills its fields
 * before making it the current window. Moving a window relinks it within these rings and keeps the
 * parent's first child right.
 */
#include "engine/editing/windows/mdi_windows.h"

#include <cstdlib>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/window_switch.h"

namespace engine {

namespace {

// Puts `w` after `after` in after's sibling ring.
void LinkSiblingAfter(WindowRecord* after, WindowRecord* w) {
    // The new record copies after's old successor before that link is overwritten. In a ring of
    // one, the successor is after itself, so both its links end up at w.
    w->sibling_prev = after;
    w->sibling_next = after->sibling_next;
    after->sibling_next->sibling_prev = w;
    after->sibling_next = w;
}

// Leaves w as a ring of one. The parent's first_child is not touched, so a caller must move it on
// beforehand if it points at w.
void UnlinkSibling(WindowRecord* w) {
    w->sibling_prev->sibling_next = w->sibling_next;
    w->sibling_next->sibling_prev = w->sibling_prev;
    w->sibling_next = w->sibling_prev = w;
}

// Adds `w` as the parent's child after its last child (or alone).
void LinkAsChild(WindowRecord* parent, WindowRecord* w, WindowRecord* after) {
    w->parent = parent;
    if (after != nullptr) {
        LinkSiblingAfter(after, w);
    } else {
        w->sibling_next = w->sibling_prev = w;
    }
    // Set only for the first child, so later windows do not displace it.
    if (parent != nullptr && parent->first_child == nullptr) parent->first_child = w;
}

WindowRecord* WindowOrCurrent(int32_t id) {
    return id == 0 ? CurrentWindow() : GetWindowRecord(id);
}

}  // namespace

int32_t CreateChildWindowRecord(WindowRecord* parent) {
    if (parent != nullptr && parent == MdiFrameObject()) return 0;
    WindowRecord* w = AllocWindowRecord();
    if (w == nullptr) return kErrNotEnoughMemory;
    WindowRecord* last = parent != nullptr && parent->first_child != nullptr
                             ? parent->first_child->sibling_prev
                             : nullptr;
    LinkAsChild(parent, w, last);
    w->created_flags[0] = w->created_flags[1] = 1;
    SetCurrentWindow(w);
    return 0;
}

int32_t CreateMdiEditWindowRecord() {
    WindowRecord* frame = MdiFrameObject();
    WindowRecord* current = CurrentWindow();
    const bool frame_has_children = frame != nullptr && frame->first_child != nullptr;
    // The new window is linked after the current one, which must therefore belong to a host frame.
    // Checking before the allocation leaves no record to give back.
    if (frame_has_children && (current == nullptr || !IsHostMdiChild(current))) {
        return kErrInvalidOption;
    }
    WindowRecord* w = AllocWindowRecord();
    if (w == nullptr) return kErrNotEnoughMemory;
    LinkAsChild(frame, w, frame_has_children ? current : nullptr);
    w->object_type = kTypeForm;
    InitEditorWindowObject(w);
    w->host_mdi_frame = frame;
    w->text_rows = 1;
    w->text_columns = 2;
    w->created_flags[0] = w->created_flags[1] = 1;
    SetCurrentWindow(w);
    return 0;
}

// Marks the numbers in use, then takes the first gap. Visible windows numbered 1, -2 and 4 give 3;
// number 0 and hidden windows count for nothing.
int32_t FindFreeWindowNumber(const WindowRecord* first) {
    if (first == nullptr) return 1;
    std::vector<bool> used;
    const WindowRecord* w = first;
    do {
        const int32_t n = std::abs(int32_t(w->window_number));
        if (!IsWindowHidden(w) && n >= 1) {
            if (size_t(n) >= used.size()) used.resize(size_t(n) + 1);
            used[size_t(n)] = true;
        }
        // The walk ends on returning to the start, or at a null link for a record that is in no
        // ring.
        w = w->sibling_next;
    } while (w != nullptr && w != first);
    int32_t n = 1;
    while (size_t(n) < used.size() && used[size_t(n)]) ++n;
    return n;
}

WindowRecord* FindWindowByHandle(uint32_t handle) {
    if (handle == 0) return nullptr;
    return FindWindowInTableOrder([handle](WindowRecord* w) {
        return w->client_handle == handle || w->frame_handle == handle;
    });
}

int32_t MoveMdiWindowAfter(int32_t after_id, int32_t moved_id) {
    WindowRecord* after = WindowOrCurrent(after_id);
    WindowRecord* moved = WindowOrCurrent(moved_id);
    if (after == nullptr || moved == nullptr) return kErrInvalidObjectHandle;
    if (!IsHostMdiChild(after) || !IsHostMdiChild(moved)) return kErrNotAllowedOnObject;
    // Already in place. In a ring A, B, C this also covers moving A after C, since C's successor
    // is A; the first child then stays A.
    if (after == moved || after->sibling_next == moved) return 0;
    WindowRecord* parent = moved->parent;
    // Must come before the unlinking, which points moved's links at itself. Moving A after B in A,
    // B, C makes B the first child and the ring B, A, C.
    if (parent != nullptr && parent->first_child == moved) parent->first_child = moved->sibling_next;
    UnlinkSibling(moved);
    LinkSiblingAfter(after, moved);
    return 0;
}

int NXISWINDOWVALID(int32_t window_id) {
    return IsWindowIdValid(window_id) ? 1 : 0;
}

int NXLASTWINDOWID() {
    // The table's mark lies one past the last id, so a mark of 4 gives 3.
    return WindowTableHighWater() - 1;
}

}  // namespace engine
