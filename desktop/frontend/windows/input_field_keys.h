// What an input field does with a key or a click that the procedure in front of it passed on
// (the macros left it alone): the user's editing, each step sent to the field as one of its
// requests, so that read-only, password and insert mode hold exactly as for the macros.
//
// Keys: characters type (replacing the selection; a caret left past the end by a request
// first comes back to the end, so typing never pads); Left and Right (Shift extends; a plain
// one lands on an edge of the selection; Right stops at the end), Home and End (Shift
// extends); Backspace and Delete; Insert toggles insert and overwrite; Ctrl+A selects
// everything; Ctrl+C and Ctrl+Insert copy, Ctrl+X and Shift+Delete cut, Ctrl+V and
// Shift+Insert paste the clipboard's first line. A password field copies and cuts nothing.
// A click puts the caret on the nearest character boundary and gives the field the focus.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// True when the key is one of the field's own.
bool ApplyFieldKey(winsys::Hwnd field, uint16_t flags, uint16_t character, uint16_t virtual_key);
void ApplyFieldClick(winsys::Hwnd field, int32_t x);

}  // namespace desktop
