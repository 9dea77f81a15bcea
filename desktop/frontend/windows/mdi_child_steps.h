// Stepping through the MDI editor windows: the next or previous window in the ring of a
// window's siblings, passing over every hidden one (window flag kWindowHidden).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The next (previous) sibling of `window` that is not hidden. The walk goes at most once
// around the ring: when every other sibling is hidden the answer is `window` itself. Null for
// no window.
WindowRecord* NextShownSibling(WindowRecord* window, bool forward);
// The same by window id; 0 for an unknown id.
int32_t NextMdiChild(int32_t windowId);
int32_t PreviousMdiChild(int32_t windowId);

}  // namespace desktop
