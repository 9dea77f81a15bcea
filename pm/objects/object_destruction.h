// Destroying the current object with its subtree.
//
// Destruction gives the macros their on-destroy events first (RaiseDestroyEvents; the event
// routing installs how, until then there are none), then takes down the PM windows and the
// records of the whole subtree through the engine (DestroyWindowObject, children with it),
// and leaves the right object current: the destroyed object's parent when it was an only child,
// else its previous sibling; for an object without parent the MDI frame object's first child.
// A modal form that goes leaves its modal state and its loop ends (the engine frees no record of
// a form whose loop runs without ending that loop, see modal_loop.h); when modal forms are
// left, the top one gets the focus back.
//
// Not built here: taking down only the PM windows and keeping the records (recreating a form's
// windows), the focus hand-over to the owner before the windows go, the buffers of list boxes
// and editor controls, menus and the per-form name table.
#pragma once

#include <cstdint>

struct WindowRecord;

// Destroys the current object and its subtree. Nothing for a hidden window, the MDI frame
// object and the command-line object. 0 (also when the object's own
// destroy handlers destroyed it), or the error of the window host that refused to destroy its
// PM window (every record is then kept).
int32_t DestroyCurrentWindow();
// True while DestroyCurrentWindow runs: focus and activation handlers skip their work.
bool DestroyingWindows();

// The on-destroy events of an object's subtree; none until the event routing installs them.
using DestroyEventsHook = void (*)(WindowRecord* object);
DestroyEventsHook SetDestroyEventsHook(DestroyEventsHook hook);
void RaiseDestroyEvents(WindowRecord* object);
