// The read-only row of forms, text boxes and editor controls (199). A running editor control
// that shows its buffer reads and switches the read-only flag of that buffer, so that the
// change takes effect in the editing at once; every other object, and an editor control in
// design mode or without a window, keeps the stored bit (an editor control's buffer takes it
// when the control is made).
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallEditorControlReadOnly();

}  // namespace desktop
