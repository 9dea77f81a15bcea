// The default-button highlight of a form: when the focus moves to a command button (or an image
// button) that button shows the highlight; when it moves anywhere else the form's default button
// (the last object of the form with property 1 set) shows it again. The highlight flag is the
// object's default_highlight byte (property 71).
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Moves the highlight after the focus moved to `focus`. Nothing for the special objects (the
// MDI frame object, the command line, the fixed records, editor windows).
void UpdateDefaultButton(WindowRecord* focus);

}  // namespace desktop
