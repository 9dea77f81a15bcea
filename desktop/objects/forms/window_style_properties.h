// The setters of the properties that a window takes only when it is made: the style of a combo
// box (a fixed list or a drop-down one, row 15), the border style (16), the alignment (22) and
// the two flags kept for macros that choose a window style (69, and 97 of forms). A running
// object whose value changes gets its windows made again (form_window_recreation.h); a template
// record only stores the value.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

void InstallWindowStylePropertyHandlers();

}  // namespace desktop
