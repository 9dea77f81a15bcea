// Test records of the object tree: a new object becomes its parent's last child.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "engine/editing/window_record.h"

namespace desktop {

// Links `w` into the parent's ring of children after its last child (its first one when it has
// none); without a parent `w` stands alone.
inline void AppendChildObject(WindowRecord* w, WindowRecord* parent) {
    w->sibling_next = w->sibling_prev = w;
    w->parent = parent;
    if (parent == nullptr) return;
    if (WindowRecord* first = parent->first_child) {
        w->sibling_prev = first->sibling_prev;
        w->sibling_next = first;
        first->sibling_prev->sibling_next = w;
        first->sibling_prev = w;
    } else {
        parent->first_child = w;
    }
}

}  // namespace desktop
