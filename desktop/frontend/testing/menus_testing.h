// The functions of menus.h that only tests call: kept out of that header, so that it declares
// only what the editor uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/menus.h"

namespace desktop {

// The item's text into the buffer (emptied first, at most size bytes with the terminator);
// answers its length. The item is named by id, or by position when byPosition is set.
int32_t GetMenuItemText(winsys::Hwnd menu, int32_t idOrPosition, char* buffer, int32_t size,
                        bool byPosition);

}  // namespace desktop
