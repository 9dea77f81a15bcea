// Walks over trees of window objects: the nearest form of an object, walks children first and in
// tab order; the modified flag over a subtree; the ranking of modal forms; the cell count of a
// picture strip.
//
// The children of an object form a ring (sibling links) entered at its first child. Every walk
// here skips an object in design mode whose shown-in-design flag (design_visit, property 149) is
// clear, with everything below it, unless asked to include such objects; walks do not enter child
// forms unless they say so; the root is visited whatever its type. The pre-order walk itself is
// FindInWindowTree (desktop/frontend/windows/window_tree.h).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/window_tree.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The object itself when it is a form or an editor window; else the nearest such ancestor; else
// the topmost ancestor.
WindowRecord* FindObjectForm(WindowRecord* object);

// Children first (child forms not entered), then the object; the first non-zero answer.
intptr_t WalkTreeChildrenFirst(WindowRecord* object, void* data, WindowTreeTest test,
                               bool include_design_hidden);
// Pre-order, the children of each object by ascending tab index (property 38): for each distinct
// tab index that a child other than a form has, every child with that index in ring order. The
// first non-zero answer.
intptr_t WalkObjectsInTabOrder(WindowRecord* object, void* data, WindowTreeTest test,
                               bool include_design_hidden);

// The modified flag of every object of the subtree (child forms not entered).
void SetTreeModified(WindowRecord* object, uint8_t value);
// True when the object or an object below it has its modified flag set (child forms not
// entered).
bool FindModifiedObject(WindowRecord* object);

// The highest modal level among the forms of the window table, the form at that level (the first
// found) and the form with the highest level below it (null when none); level 0 and nulls when
// no form is modal.
struct ModalForms {
    int32_t level = 0;
    WindowRecord* top = nullptr;
    WindowRecord* next = nullptr;
};
ModalForms FindModalForms();

// Property 83 when it lies in 1 to 200, else 1; always 1 for a picture whose style (15) is 1.
int32_t GetPictureCellCount(const WindowRecord* object);

}  // namespace desktop
