// The property rows of tree controls (186 to 193): connector lines, indent, line spacing, the
// two button pictures, show root, full-row mode and keeping the highlight without focus. A set
// on a window object refreshes the tree (scroll bars, extent, a repaint that comes later) and
// then stores the value; on a template it only stores. The tree control itself lives above the
// object model and hands in what the rows call on it.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

struct TreePropertyHooks {
    // Before the value is stored: scroll bars, extent and a repaint request.
    void (*refresh)(WindowRecord* tree, bool quiet) = nullptr;
    // After the value is stored (`old` the value before): what the new value changes in the
    // tree's state (the button metrics, the lines the root takes).
    void (*stored)(WindowRecord* tree, int32_t property, int32_t old) = nullptr;
};

// Installs the getters and setters of rows 186 to 193.
void InstallTreePropertyHandlers(TreePropertyHooks hooks);

}  // namespace desktop
