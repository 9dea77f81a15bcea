// The functions of insert_state.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/editor/insert_state.h"

namespace desktop {

TextFieldInsertHooks SetTextFieldInsertHooks(TextFieldInsertHooks hooks);

}  // namespace desktop
