#include "desktop/frontend/windows/window_tree.h"

#include <vector>

#include "engine/editing/window_record.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// A damaged ring that never returns to its first member must not hold the walk for ever: a
// walk takes at most this many steps (objects visited plus ring links followed), far more than
// any tree of windows has.
constexpr size_t kMaxSteps = size_t(1) << 20;

bool Enters(const WindowRecord* w, bool enterDesign) {
    return !w->design_mode || w->design_visit || enterDesign;
}

}  // namespace

intptr_t FindInWindowTree(WindowRecord* object, void* parameter, WindowTreeTest test,
                          bool enterDesign, bool enterForms) {
    if (!object || !test) return 0;
    // An explicit stack instead of recursion: forms nest as deep as macros make them.
    std::vector<WindowRecord*> stack{object};
    std::vector<WindowRecord*> children;
    size_t steps = 0;
    while (!stack.empty() && ++steps < kMaxSteps) {
        WindowRecord* w = stack.back();
        stack.pop_back();
        if (!Enters(w, enterDesign)) continue;
        if (intptr_t r = test(w, parameter)) return r;
        children.clear();
        for (WindowRecord* c = w->first_child; c && ++steps < kMaxSteps;) {
            if (enterForms || c->object_type != kTypeForm) children.push_back(c);
            c = c->sibling_next;
            if (c == w->first_child) break;
        }
        // Pushed last to first, so that the first child is walked first.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return 0;
}

void UpdateWindowTree(WindowRecord* object, WindowRecord* excluded) {
    auto update = [](WindowRecord* w, void* excluded) -> intptr_t {
        if (w == excluded || (w->window_flags & kWindowHidden)) return 0;
        winsys::Hwnd outer = w->frame_handle ? w->frame_handle : w->client_handle;
        if (outer) winsys::UpdateWindow(outer);
        return 0;
    };
    FindInWindowTree(object, excluded, update, false, false);
}

bool IsRepaintPending(const WindowRecord* object) {
    return object && object->repaint_pending != 0;
}

void InvalidateWindowObject(WindowRecord* object) {
    if (!object || object->repaint_pending) return;
    object->repaint_pending = 1;
    if (object->client_handle) winsys::InvalidateRect(object->client_handle, nullptr, true);
}

}  // namespace desktop
