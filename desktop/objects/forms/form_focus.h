// The focus of a form's controls: a form remembers the control that last had the focus and
// gives the focus back to it when the form is activated again, and the focus events of forms
// and controls (lost focus to the object that had it, then got focus to the new one,
// focus_events.h).
//
// The remembered id may name an object that is gone, or one that moved to another form: it is
// checked before use and the form itself takes the focus then.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// For anything but a form, the object's form records the object as its last-focus control.
void RememberFormFocus(WindowRecord* object);
// The focus goes to the client window of the last-focus control of the object's form, else to
// the form's; nothing when that object has no window.
void RestoreFormFocus(WindowRecord* object);

// An object's window took the focus: its form remembers it (unless it is an editor window) and
// its got-focus event waits for the next delivery. The control window procedures do not call
// this: they raise the event at once through ObjectGotFocus (pending only while events are
// deferred) and remember the control through RememberFormFocus.
void ObjectWindowGainedFocus(WindowRecord* object);

// The focus API's "focus to the modal form" gives the top modal form its focus back.
void InstallFormFocus();

}  // namespace desktop
