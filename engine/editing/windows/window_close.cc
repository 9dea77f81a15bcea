#include "engine/editing/windows/window_close.h"

#include <vector>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/records/modal_state.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/host_callback_selection.h"
#include "engine/editing/windows/view_id.h"
#include "engine/editing/windows/window_close_hooks.h"
#include "engine/editing/windows/window_host.h"
#include "engine/editing/windows/window_switch.h"

namespace engine {

namespace {

WindowCloseHooks g_close_hooks;

// The window and all its descendants, parents before children. Walked with an explicit list,
// so a deep tree of forms and controls cannot exhaust the stack.
std::vector<WindowRecord*> WindowTree(WindowRecord* root) {
    std::vector<WindowRecord*> tree{root};
    for (size_t i = 0; i < tree.size(); ++i) {
        WindowRecord* first = tree[i]->first_child;
        if (first == nullptr) continue;
        WindowRecord* c = first;
        do {
            tree.push_back(c);
            c = c->sibling_next;
        } while (c != nullptr && c != first);
    }
    return tree;
}

// A first child that leaves its ring hands that place to its previous sibling.
void UnlinkSibling(WindowRecord* w) {
    WindowRecord* parent = w->parent;
    const bool alone = w->sibling_next == nullptr || w->sibling_next == w;
    if (!alone) {
        w->sibling_prev->sibling_next = w->sibling_next;
        w->sibling_next->sibling_prev = w->sibling_prev;
    }
    if (parent != nullptr && parent->first_child == w) {
        parent->first_child = alone ? nullptr : w->sibling_prev;
    }
    w->sibling_next = w->sibling_prev = nullptr;
    w->parent = nullptr;
}

void FreeWindowViews(WindowRecord* w) {
    while (w->current_view != nullptr) RemoveWindowCurrentView(w);
}

// After the current window went: the system window, else the first window showing a view.
void ChooseCurrentWindow() {
    WindowRecord* next = GetWindowRecord(kSystemWindowId);
    if (next == nullptr) {
        next = FindWindowInTableOrder([](WindowRecord* w) { return w->current_view != nullptr; });
    }
    MakeWindowCurrent(next);
}

// A view of the window's ring that shows the buffer; null when none does.
PositionRecord* FindViewOf(const WindowRecord* window, const BufferRecord* buffer) {
    PositionRecord* start = window->current_view;
    if (start == nullptr) return nullptr;
    PositionRecord* v = start;
    do {
        if (v->buffer == buffer) return v;
        v = v->window_next;
    } while (v != start);
    return nullptr;
}

// The views of the window's ring that show `buffer` switch to the previous buffer of the ring.
void SwitchViewsAway(WindowRecord* window, BufferRecord* buffer, int32_t options) {
    PositionRecord* start = window->current_view;
    PositionRecord* v = start;
    do {
        PositionRecord* following = v->window_next;
        if (v->buffer == buffer) {
            window->current_view = v;
            SwitchBuffer(false, options);
        }
        v = following;
    } while (v != start);
    window->current_view = start;
    // When the ring holds no other buffer the switch keeps it; its views cannot outlive it.
    while (PositionRecord* left = FindViewOf(window, buffer)) {
        window->current_view = left;
        RemoveWindowCurrentView(window);
    }
}

bool AnyOtherShownBuffer(const BufferRecord* buffer) {
    for (const BufferRecord* b = buffer->ring_next; b != nullptr && b != buffer; b = b->ring_next) {
        if ((b->buffer_flags & kBufferHidden) == 0) return true;
    }
    return false;
}

bool IsFormWindow(const WindowRecord* w) {
    return (w->template_object != nullptr || w->form != nullptr) &&
           w->object_type != kTypeCombo;
}

bool IsHostedEditorControl(const WindowRecord* w) {
    return w->object_type == kTypeEditorControl && w->host_mdi_frame != nullptr &&
           (w->parent == nullptr || w->parent == w->host_mdi_frame);
}

// The record still holds the object it held (ids can be given out again, so both are checked).
bool StillExists(const WindowRecord* w, int32_t id) {
    return IsWindowIdValid(id) && WindowRecordByHandle(id) == w;
}

// An editor window whose attached-form slot still holds the closed form's id forgets it.
void ClearEmbeddedFormSlot(int32_t form_id, uint8_t slot) {
    if (slot >= kAttachedFormSlots) return;
    FindWindowInTableOrder([&](WindowRecord* w) {
        if (w->attached_forms[slot] != form_id) return false;
        w->attached_forms[slot] = 0;
        return true;
    });
}

// Destroys the current object: the object model's way (destroy events first) once installed.
int32_t DestroyCurrentObject() {
    return g_close_hooks.destroy_current_window != nullptr ? g_close_hooks.destroy_current_window()
                                                           : CloseCurrentWindow();
}

int32_t CloseModalForm(WindowRecord* form, std::string_view result, int32_t keep) {
    const WindowCloseHooks& h = g_close_hooks;
    WindowRecord* top = nullptr;
    WindowRecord* next = nullptr;
    h.find_modal_forms(&top, &next);
    if (form != top) return kErrInvalidArgument;
    const int32_t next_id = next != nullptr ? next->id : 0;
    if (next == nullptr) {
        if (h.enable_top_level_windows != nullptr) h.enable_top_level_windows();
    } else if (h.reenable_modal_form != nullptr) {
        h.reenable_modal_form(next);
    }
    SetCurrentModalFormId(next_id);
    const int32_t stored = SetModalResult(result);
    const int32_t id = form->id;
    int32_t rc = 0;
    if (keep == 0 && (h.keeps_form_on_close == nullptr || !h.keeps_form_on_close(form))) {
        rc = DestroyCurrentObject();
    } else {
        if (h.raise_destroy_events != nullptr) h.raise_destroy_events(form);
        if (StillExists(form, id)) {
            if (h.hide_object != nullptr) h.hide_object(form);
            if (h.end_modal_state != nullptr) {
                h.end_modal_state(form);
            } else {
                form->modal_level = 0;
            }
        }
    }
    if (next != nullptr && StillExists(next, next_id) && next != CurrentWindow() &&
        h.activate_object != nullptr) {
        h.activate_object(next);
    }
    SelectHostCallbacksFor(CurrentWindow());
    return rc < 0 ? rc : stored;
}

}  // namespace

WindowCloseHooks SetWindowCloseHooks(const WindowCloseHooks& hooks) {
    const WindowCloseHooks old = g_close_hooks;
    g_close_hooks = hooks;
    return old;
}

int32_t CloseFormOrWindow(std::string_view result, int32_t keep) {
    WindowRecord* window = CurrentWindow();
    if (window == nullptr) return 0;
    const int32_t id = window->id;
    const uint8_t slot = window->embedded_slot;
    int32_t rc = 0;
    if (window->modal_level != 0 && g_close_hooks.find_modal_forms != nullptr) {
        rc = CloseModalForm(window, result, keep);
    } else if (IsHostedEditorControl(window)) {
        rc = DestroyWindowObject(window);
    } else {
        const int32_t stored = SetModalResult(result);
        rc = DestroyCurrentObject();
        if (rc >= 0) rc = stored;
    }
    // A form that was kept (hidden) stays in its slot.
    if (slot != 0 && !StillExists(window, id)) ClearEmbeddedFormSlot(id, slot);
    return rc;
}

int32_t DestroyWindowObject(WindowRecord* window) {
    if (window == MdiFrameObject()) return 0;
    // The tree is taken first: a window procedure may release its object's record while the
    // host takes the windows down, and a released record is neither read nor freed again.
    const std::vector<WindowRecord*> tree = WindowTree(window);
    std::vector<int32_t> ids;
    ids.reserve(tree.size());
    for (const WindowRecord* w : tree) ids.push_back(w->id);
    const int32_t rc = IsHostedEditorControl(window) ? Host().DestroyHostedEditorControl(window)
                                                     : Host().DestroyObjectWindow(window);
    if (rc < 0) return rc;
    if (StillExists(window, ids[0])) UnlinkSibling(window);
    for (size_t i = 0; i < tree.size(); ++i) {
        WindowRecord* w = tree[i];
        if (!StillExists(w, ids[i])) continue;
        FreeWindowViews(w);
        UnlinkGlobalRingEntry(w);
        w->first_child = nullptr;
        if (w == CurrentWindow()) SetCurrentWindow(nullptr);
        FreeWindowRecord(w);
    }
    if (CurrentWindow() == nullptr) ChooseCurrentWindow();
    return 0;
}

int NXQUITVIEW() {
    WindowRecord* window = CurrentWindow();
    if (window == nullptr || window->current_view == nullptr) return kErrNotAllowedOnObject;
    PositionRecord* view = window->current_view;
    if (IsFixedStartView(view)) return 0;
    if (view->window_next != view) {
        RemoveWindowCurrentView(window);
        MakeWindowCurrent(window);
        return 0;
    }
    if (IsFormWindow(window)) return kErrNotAllowedOnObject;
    return DestroyWindowObject(window);
}

int32_t CloseCurrentWindow() {
    WindowRecord* window = CurrentWindow();
    return window != nullptr ? DestroyWindowObject(window) : 0;
}

int32_t CloseCurrentWindowIfViewless(int32_t result) {
    WindowRecord* window = CurrentWindow();
    if (window != nullptr && window->current_view == nullptr) CloseCurrentWindow();
    return result;
}

void DeleteBufferRecord(BufferRecord* buffer) {
    if (buffer == CommandBuffer() || Host().IsProtectedBuffer(buffer)) return;
    const bool suppressed = BufferSwitchMarksSuppressed();
    SuppressBufferSwitchMarks(true);
    const int32_t options = AnyOtherShownBuffer(buffer) ? 0 : kSwitchHidden;
    WindowRecord* current = CurrentWindow();
    FindWindowInTableOrder([&](WindowRecord* w) {
        if (w->current_view == nullptr) return false;
        SetCurrentWindow(w);
        SwitchViewsAway(w, buffer, options);
        return false;
    });
    SetCurrentWindow(current);
    Host().CallBufferDeleteHooks(buffer);
    DropBufferSelections(buffer);
    FreeBufferRecordText(buffer);
    FreeBufferRecord(buffer);
    SuppressBufferSwitchMarks(suppressed);
    NoteBufferSwitch(nullptr);
    if (current != nullptr && current->current_view != nullptr) {
        MarkViewRefresh(current->current_view, kRefreshActivated);
    }
}

int NXDELETEBUFFER(int32_t window_id) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (window != nullptr && window->current_view != nullptr) {
        DeleteBufferRecord(window->current_view->buffer);
    }
    return 0;
}

}  // namespace engine
