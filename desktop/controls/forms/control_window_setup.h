// What the controls do to an object's window as soon as it exists: a text box gets the shared
// native-control procedure in front of its input field (SubclassedObjectProc), so that its
// input reaches the object's event tables first; a form with a frame of its own gets its
// system menu trimmed to the frame controls it has; check boxes and radio buttons show the
// check of their value (42), scroll bars their range (77 to 78) and position.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The procedure of a text box's window: the shared native-control procedure with the input
// field's procedure (the text box's own) as the last level.
winsys::MResult SubclassedObjectProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2);

// Called by object creation once the object's window exists (ObjectCreationHooks).
void SetUpControlWindow(WindowRecord* object);

}  // namespace desktop
