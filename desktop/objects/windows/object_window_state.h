// Showing, enabling and focusing window objects, and the sweep that disables every top-level
// window around a modal operation (a modal form, a print) and enables them again.
//
// An object's visible (11) and enabled (2) properties follow what is done to its PM window;
// an object without a PM window of its own only has its property changed.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Property 11 becomes 1 or 0 and the object is shown or hidden: the command line through the
// host's command-line operations, a windowless object repainted in its parent, a real window
// shown or hidden (a form outside design mode has its client drawn at once). An editor window
// without a window of its own is left alone.
void ShowObjectWindow(WindowRecord* object, bool show);
// Property 2 becomes 1 or 0; a real window is enabled or disabled, an image repainted.
void EnableObjectWindow(WindowRecord* object, bool enable);
// The object's client window (else its frame) takes the focus; nothing without a window.
void FocusObjectWindow(const WindowRecord* object);
// Shown: property 11 set, or a PM frame on screen (the engine's editor windows keep their
// visibility in their frames).
bool IsObjectShown(const WindowRecord* object);

// Over every visible top-level form (a form without parent or API host that has a real PM
// window) and every editor window (the MDI frame object and its children): with `enable` each
// is enabled; otherwise each but `except` and the help form ("-os2hthelp-form") is disabled.
// Hidden ones are left alone.
void EnableTopLevelWindows(bool enable, const WindowRecord* except);

}  // namespace desktop
