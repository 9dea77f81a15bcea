// Copying the form editor's selected controls to the clipboard (built-in 378) and pasting them
// into a form again (the paste built-in 379 when the clipboard holds copied controls and no
// text), in the same editor process or in another one; the layout is copied_controls.h.
//
// Copy: every selected object of the current object's form, in tab order, except parts of
// combo boxes (their combo box goes instead) and controls whose form is itself selected (the
// form carries them); each brings its children, except those of a combo box and design-hidden
// ones. The positions of the top-level controls are made relative to the smallest position
// among them and, with their sizes, given in pixels, so that they land alike in a form of
// either scale mode.
//
// Paste: the selection of the current object's form is cleared; the controls go into the
// current object when it can hold controls (form, frame, picture, tab page), else into its
// parent; a copied form becomes a new top-level form with a default form name. Pasted controls
// keep their tab indexes unless one of them is taken in the container, and then all go to the
// end of the tab order; a name that another object of the form has is replaced by a default
// name. Each top-level control, once made with its children and windows, is selected, marked
// modified, made current and gets its creation events; a failure takes down the control being
// made (those pasted before it stay) and becomes rc.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

// Built-in 378 ([ignored]): rc 0, -2086 "Nothing selected", -2029, or -2085 when the clipboard
// cannot be opened; the macro halts with -2073 on an object that is not inside a form.
int CopyControlsBuiltin(Interpreter& in, int32_t argc);

// The paste of copied controls (the arguments already dropped): rc the status; -2085 for data
// that cannot be read or does not hold together; -2073 halts the macro without a form to paste
// into.
int PasteControlsBuiltin(Interpreter& in);

// Installs 378, 404, 405 and the paste of copied controls.
void InstallControlClipboardBuiltins();

}  // namespace desktop
