// The object that gets the keyboard focus when a form is shown.
//
// Candidates are the objects of the form's tree (walk predicate, child forms not entered) with
// the tab-stop flag (property 12), enabled up to their form and visible (property 11). Each has
// a tab path: its tab index (property 38) and those of its ancestors, outermost first, each as
// at least six zero-padded decimal digits; the lowest path wins (the first found on ties), and an
// object whose tab index is 0 or less is never chosen. In a radio group (radio buttons with one
// parent) the checked button (property 42) stands for the group.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// With `active_tab_pages_only`, the children of a tab page are looked at only while it is the
// active page of its tab control. Null when no object qualifies.
WindowRecord* FindFirstFocusObject(WindowRecord* form, bool active_tab_pages_only);

// Enabled up to its form: true in design mode; otherwise the object and each ancestor that is
// not a hidden window have property 2 set, up to an object without parent, a form without API
// host or an editor window.
bool IsEnabledUpToForm(const WindowRecord* object);

}  // namespace desktop
