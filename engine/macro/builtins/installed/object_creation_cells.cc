/*
 * Routes the object creation, embedded form and insert state opcodes to a shared set of function
 * pointers. The bodies take the interpreter itself, so the overload that fetches a count byte is
 * used throughout.
 */
#include "engine/macro/builtins/installed/object_creation_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

ObjectCreationBuiltins g_builtins;

}  // namespace

// The old set is copied before the assignment, so the caller can put it back with a second call.
ObjectCreationBuiltins SetObjectCreationBuiltins(ObjectCreationBuiltins builtins) {
    const ObjectCreationBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpCreateObjects(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.create_objects);
}

void OpEmbedForm(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.embed_form);
}

void OpEmbeddedFormId(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.embedded_form_id);
}

void OpIsTextField(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.is_text_field);
}

void OpInsertState(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.insert_state);
}

void OpToggleInsertState(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.toggle_insert_state);
}

// The int the body returns is dropped by RunInstalledBuiltin, so a status returned here does not
// reach the macro.
void OpReadOnlyMode(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.read_only_mode);
}

}  // namespace engine
