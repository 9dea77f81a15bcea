// Destroying the current object with its subtree, or, at shut-down, only the PM windows of the
// top-level forms' subtrees.
//
// Full destruction gives the macros their on-destroy events first (RaiseDestroyEvents; the
// event routing installs how, until then there are none), then hands the focus on to where the
// user expects it (a form's owner; the parent of a control that had it), takes down the PM
// windows and the records of the whole subtree, children first (DestroyObjectTree), and leaves
// the right object current: the destroyed object's parent when it was an only child, else its
// previous sibling; for an object without parent the MDI frame object's first child. A modal
// form that goes leaves its modal state and its loop ends; when modal forms are left, the top
// one gets the focus back on the control it last had.
//
// Windows-only destruction (DestroyTopLevelFormWindows) takes down the PM windows of the subtree
// and keeps every record, property and view, so that the windows can be made again from the
// objects. The live text of text and combo boxes is copied into their properties first.
//
// FreeWindowObject is the last step for an object that had a PM window: the window procedures
// call it as their window is destroyed; DestroyObjectTree frees what no procedure freed. It
// deletes the hidden buffer of a list box or editor control that no other window shows.
//
// Drawing and menus belong to other layers: the selection outline goes through the draw hooks
// of object_window_ops.h, an object's menu through SetObjectMenuDestroyHook.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Destroys the current object and its subtree. Nothing for a hidden window, the MDI frame
// object and the command-line object. 0, also when the object's own destroy handlers destroyed
// it.
int32_t DestroyCurrentWindow();
// Shut-down: takes down the PM windows of every form whose window stands on the desktop, with
// its subtree; the records stay for the engine to free. No destroy events.
void DestroyTopLevelFormWindows();
// Takes down the PM windows of the object's subtree, children first, and keeps every record,
// property and view; the live text of text and combo boxes is stored in their properties first.
void DestroyObjectWindowsOnly(WindowRecord* object);
// The recursive part: frees the children (the current first child again and again), then the
// object's window and record.
void DestroyObjectTree(WindowRecord* object);
// Releases an object whose PM window is being destroyed (nothing while windows are destroyed
// with their records kept); its parent (null when none or nothing was released).
WindowRecord* FreeWindowObject(WindowRecord* object);

// True while DestroyCurrentWindow runs: focus and activation handlers skip their work.
bool DestroyingWindows();

// The on-destroy events of an object's subtree; none until the event routing installs them.
using DestroyEventsHook = void (*)(WindowRecord* object);
DestroyEventsHook SetDestroyEventsHook(DestroyEventsHook hook);
void RaiseDestroyEvents(WindowRecord* object);

// Destroys the menu attached to an object whose window goes (installed by the menus); returns
// the previous hook.
using ObjectMenuDestroyHook = void (*)(WindowRecord* object);
ObjectMenuDestroyHook SetObjectMenuDestroyHook(ObjectMenuDestroyHook hook);

}  // namespace desktop
