// Event routing: which command runs for a key, a mouse event or an on-event of a form, a
// control or an editor window, and in whose context.
//
// FindEventHandler searches a fixed sequence of event tables (each followed through the tables
// it inherits from, at most 20): for a control of a form, keys go to the form's own tables
// first; then the object's own table (property 27) and its second table chain (property 76);
// then the editor-key stage (editor_key_lookup.h); then the form's tables; last the dialog
// manager's table "-ainh-dlg-manager". On-events that only the object's own tables handle stop
// after them. An object in design mode routes everything to the form editor's table
// "-ainh-dlg-edit" (its create and destroy notices try the object's second chain first).
//
// The lookups stage the last-command registers; the lookup makes what they staged live when it
// ends (the key registers K, L and the previous L: the command's own call shifts C), except for
// a mouse move and a key-state change, which arrive all the time and leave the registers alone.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/commands/object_event_lookup.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// 0 when a command was found (*command its names index, 0 for a character to type; *target the
// object whose context runs it), 1 when nothing is bound, or a negative error of a table search.
int32_t FindEventHandler(Interpreter& in, WindowRecord* object, const ObjectEventQuery& query,
                         int32_t* command, WindowRecord** target);

// Installs FindEventHandler as the lookup the layers below reach (object_event_lookup.h).
void InstallEventRouting();

}  // namespace desktop
