// The window-object tree: walks over an object and the objects below it (first child, then the
// ring of its siblings), immediate repaints of a tree, and the repaint-pending mark that keeps
// an object's client from being invalidated twice before it paints.
//
// A walk is depth first, an object before its children, children in ring order. Objects in
// design mode are passed over with everything below them unless their design-visit byte is set
// or the caller enters design mode; child forms (object type 2) are entered only on request
// (the root itself is always visited when it passes the design test).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// A test over one object; a non-zero answer ends the walk with that value.
using WindowTreeTest = intptr_t (*)(WindowRecord* object, void* parameter);

// The first non-zero answer of `test` in walk order; 0 when none answers or there is no object.
intptr_t FindInWindowTree(WindowRecord* object, void* parameter, WindowTreeTest test,
                          bool enterDesign, bool enterForms);
// Repaints at once the outer window (the frame, else the client) of every object of the tree
// (walked with both flags off), except `excluded` and objects whose window flags have bit 0x1.
void UpdateWindowTree(WindowRecord* object, WindowRecord* excluded);
// Entry point of this interface; so far only its tests call it.
bool IsRepaintPending(const WindowRecord* object);
// Unless a repaint is pending already: marks one and invalidates the whole client window,
// children included.
void InvalidateWindowObject(WindowRecord* object);

}  // namespace desktop
