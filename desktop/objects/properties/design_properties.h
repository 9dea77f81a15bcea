// The form editor's rows of every window object: 72 design mode, 73 selected and 149 shown
// while the form is designed.
//
// Design mode is set for a whole form at once, so row 72 only re-applies an object's state to
// the objects below it: a value that disagrees with the object's own state is refused. Child
// forms keep their own state (they are designed separately). Row 73 refuses the objects the
// engine makes for itself (the records of type 22, the MDI frame object, the command line and
// the editor windows); a part of a combo box stands for its combo box in rows 73 and 149.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// 0, or -3015 when the value disagrees with the object's design state (nothing changes).
int32_t SetDesignModeOfTree(WindowRecord* object, int32_t value);

void InstallDesignPropertyHandlers();

}  // namespace desktop
