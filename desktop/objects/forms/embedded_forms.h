// Forms embedded in MDI editor windows: each editor window has attached-form slots 0 to 4
// (slots 1 to 4 are used; slot 2 is also property 160), each holding the id of a form made from
// a template and shown inside the window (0 = empty). The form is created hidden and embedded,
// gets its create events and ON-LOAD, replaces the slot's old form (which is destroyed), and is
// then shown; the keyboard focus stays with the editor window (or the command line).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// What the host program does for embedded forms, installed by the front end; a null member is
// skipped.
struct EmbeddedFormHost {
    // Places the new embedded form (its position and size properties) for its slot.
    void (*place_form)(WindowRecord* form, int32_t slot) = nullptr;
    // Tells that a slot of the editor window got a form ('A') or lost it ('D').
    void (*slot_changed)(WindowRecord* window, int32_t slot, char code) = nullptr;
};
EmbeddedFormHost SetEmbeddedFormHost(EmbeddedFormHost host);
const EmbeddedFormHost& CurrentEmbeddedFormHost();

// Creates the form of template names index `template_index` embedded in `slot` (0 to 4) of the
// editor window; template 0 empties the slot. 0, or a negative error (reported to the macro;
// the slot keeps its old form). Not re-entered: a nested call answers 0 and does nothing.
int32_t AttachFormToEditorWindow(Interpreter& in, WindowRecord* window, int32_t template_index,
                                 int32_t slot);

// Built-in 534 (template, [slot]): embeds a form in the current MDI editor window; pushes the
// status.
int EmbedFormBuiltin(Interpreter& in, int32_t argc);
// Built-in 536 (slot): pushes the id of the form in slot 1 to 4 of the current MDI editor
// window (0 for an empty slot or another slot number).
int EmbeddedFormIdBuiltin(Interpreter& in, int32_t argc);

// Installs the getter and setter of property 160 (the form in slot 2).
void InstallEmbeddedFormProperty();

}  // namespace desktop
