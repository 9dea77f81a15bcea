// What an input field shows and allows, read from the properties of its object: enabled (2, and
// the combo box's for its text part), border (16), colors (31, 35), picture and its indent
// (57, 56), password (198) and read-only (199) mode, and whether it is the text part of a
// drop-down-list combo box (the combo box's 15 is 2) whose list part is shown (11).
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/input_field.h"

namespace desktop {

// The look of the field's object; false when the window has none.
bool ReadInputFieldLook(winsys::Hwnd field, InputFieldLook* look);

// Makes every input field read its look from its object.
void InstallInputFieldLook();

}  // namespace desktop
