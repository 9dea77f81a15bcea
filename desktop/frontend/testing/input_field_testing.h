// The functions of input_field.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/input_field.h"

namespace desktop {

// The font-table index the field draws with (-1 the default font).
int32_t InputFieldFont(winsys::Hwnd field);

}  // namespace desktop
