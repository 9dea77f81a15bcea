// Making the PM windows of an object tree again from its objects, for the property changes that
// a window only takes when it is created (a text box's alignment, a form's border, a combo box
// switching between a fixed list and a drop-down one).
//
// The windows of the current object's subtree go (records, properties, views and the text typed
// into text boxes stay: it is stored in the text property first) and are made again pre-order,
// parents before their children, child forms entered. Every object is made the way its creation
// made it: a control as a child of its parent's client; a form as a top-level window owned by
// the object recorded as its owner (when that still has a window), an embedded form in the MDI
// frame and a form that lived inside another form there again. An object whose window cannot be
// made is destroyed with its subtree. The focus goes back to the object that had it.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Re-creates the windows of the current object's subtree. 0; nothing for no current object or
// one without a window. When the current object is left without a window, the command-line
// object becomes current.
int32_t RecreateFormWindows();

}  // namespace desktop
