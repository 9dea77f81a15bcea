// The property rows of tab controls (type 21) and their pages (type 23): 208 to 216, 218, 219,
// 221 to 224 and 238. The values are kept in the property block; on a window object a set
// first goes through the tab control's operation of the row, which may refuse it (the macro
// then halts with -2073) and may run the control's change events, so the access in progress is
// saved around it. Rows 213 to 216 and 218 given to a tab control act on its active page (on
// the control itself while it has none).
//
// The tab control lives with the controls above this layer, which hand their operations in
// when they install these rows.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

struct TabPropertyOperations {
    // The operation of the row on the object: a negative answer refuses the value; 213 and 224
    // answer the value to store.
    int32_t (*apply)(WindowRecord* object, int32_t property, int32_t value) = nullptr;
    // The active tab of the control takes the caption.
    void (*set_caption)(WindowRecord* object, std::string_view text) = nullptr;
    // The page of the control's active tab; null without tabs.
    WindowRecord* (*active_page)(WindowRecord* control) = nullptr;
    // The tab control that a control or page belongs to; null when none.
    WindowRecord* (*control_of)(WindowRecord* object) = nullptr;
    void (*repaint)(WindowRecord* control) = nullptr;
};

void InstallTabPropertyHandlers(const TabPropertyOperations& operations);

}  // namespace desktop
