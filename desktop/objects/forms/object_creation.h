// Creating live objects from form templates: a form or control tree with its windows from the
// records of a template (built-in 292), and re-initialising a displayed form from its template.
//
// Creation copies each record into a new window object (the text properties move from the names
// heap into the object's string space), gives it its window(s), then creates its children in
// the template's ring order, which is the tab order the template was saved in. A creation that
// fails anywhere takes down everything it made (windows, hidden buffers, records) and reports
// the error to the macro; the create events run only after the whole tree and its windows exist.
#pragma once

#include <cstdint>
#include <span>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/commands/command_calls.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// Creation flags: the letters "HEAWRCPNSY" of built-in 292, bit n for the n-th letter.
inline constexpr uint32_t kCreateHidden = 0x1;         // H: the root starts invisible
inline constexpr uint32_t kCreateDesign = 0x2;         // E: in design mode, no focus or ON-LOAD
inline constexpr uint32_t kCreateCallerArgs = 0x4;     // A: the caller's arguments n...
inline constexpr uint32_t kCreateReinitialise = 0x8;   // W: re-initialise a displayed form
inline constexpr uint32_t kCreateReset = 0x10;         // R: with W, values from the records
inline constexpr uint32_t kCreateOnly = 0x20;          // C: no events, focus or ON-LOAD
inline constexpr uint32_t kCreateChildForm = 0x40;     // P: a form as a child of its parent
inline constexpr uint32_t kCreateNoBorder = 0x80;      // N: with P, no border
inline constexpr uint32_t kCreateIntoParent = 0x100;   // S: the parent stands for the root
inline constexpr uint32_t kCreateArrayArgs = 0x200;    // Y: the elements of an array
inline constexpr char kCreateLetters[] = "HEAWRCPNSY";

// Creates the object of `record` of the template and, recursively, its children, as children
// of `parent` (the MDI frame object: a top-level object), embedded in attached-form `slot`
// (0 = not embedded). With `top`, `template_handle` is form << 16 | record and must name a form
// template (else -3015 is reported, the macro goes on, and 0 is returned); the result is then
// the new root's id, 0, or a negative error already set as the macro's return code, with
// nothing of the tree left behind. Below the top the result is 0 or a negative error.
int32_t CreateObjectFromTemplate(Interpreter& in, bool top, int32_t template_handle,
                                 int32_t record, WindowRecord* parent, uint32_t flags,
                                 int32_t slot);

// The create events of a new tree with the arguments; then, with `focus_and_load`, a form's
// first focus object gets the focus and the form its ON-LOAD (each step only while the object
// still exists).
void RaiseCreateAndLoadEvents(Interpreter& in, WindowRecord* object,
                              std::span<const CallArgument> arguments, bool focus_and_load);

// Re-initialises a displayed form: the create-events-sent and resize-sent marks of the form and
// its objects are cleared (combo-box parts left alone), and with `reset` each object takes its
// values from its template record again. The form's id, 0 when its template is gone (-3015
// reported), or -3015 after halting the macro when `form` is no form.
int32_t ReinitialiseForm(Interpreter& in, WindowRecord* form, bool reset);

// Built-in 292 (template or form, [parent], [letters], creation arguments...): pushes the new
// object's id or the negative error.
int CreateObjectsBuiltin(Interpreter& in, int32_t argc);

// Installs the bodies of built-ins 292, 534, 536, 131, 150, 151 and 585.
void InstallObjectCreationBuiltins();

}  // namespace desktop
