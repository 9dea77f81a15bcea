// The insert/overtype state of editor windows and text fields, and the small built-ins beside
// it: is the current object a text field (131), the insert state (150), toggling it (151), and
// the read-only mode in force (585).
//
// Editor windows share one insert state (engine/editing/keys/keyin.h); a change marks the window's
// view for refresh and sets the global refresh bit that makes the status line show it. A text
// field (text box, the text part of a combo box, the command line) keeps a state of its own,
// reached through hooks the text field installs. The default insert state is the one a new
// session starts with; the state file keeps it.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/editing/settings/default_insert_state.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// A stand-in for the text fields' own insert state (1 insert, 0 overtype); with none installed
// (the program) the state is that of the field's window (QueryTextFieldInsertState,
// command_line_ops.h).
struct TextFieldInsertHooks {
    int32_t (*query)(WindowRecord* field) = nullptr;
    void (*set)(WindowRecord* field, int32_t mode) = nullptr;
};

// The default insert state: DefaultInsertState() (engine/editing/settings/default_insert_state.h).

// Sets the insert state of the object (0: the current one): the default state with
// `default_flag`; the editor state for an editor window or top-level editor form (its parent is
// the MDI frame object); otherwise the object's own. A combo box stands for its text part. An
// unknown id does nothing and answers 0; a type other than form, text box, list box, combo box
// or editor control, or a form without a view, halts the macro with -2073.
int NXSETINSERTSTATE(int window_id, int mode, int default_flag);
// The state those choices name; -2088 for an unknown id, -2073 (halting) as above.
int NXQINSERTSTATE(int window_id, int default_flag);

int IsTextFieldBuiltin(Interpreter& in, int32_t argc);        // 131
int InsertStateBuiltin(Interpreter& in, int32_t argc);        // 150 [mode], ["D"]
int ToggleInsertStateBuiltin(Interpreter& in, int32_t argc);  // 151
int ReadOnlyModeBuiltin(Interpreter& in, int32_t argc);       // 585

// Puts NXSETINSERTSTATE and NXQINSERTSTATE into the API table.
void RegisterInsertStateApiSlots();

}  // namespace desktop
