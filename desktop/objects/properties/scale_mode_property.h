// The scale mode of a form's or picture's children (row 47): 1 their position and size are in
// twips, 3 in pixels. Changing it keeps every child where it is: each child's left, top, width
// and height are converted from the old mode to the new one. Only forms and pictures have
// children placed this way; the command line, the MDI frame object and the editor windows
// refuse it. A template record only stores the value.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallScaleModeProperty();

}  // namespace desktop
