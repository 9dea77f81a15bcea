/*
 * Runs the modal form opcodes through one replaceable set of function pointers.
 */
#include "engine/macro/builtins/installed/modal_form_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

ModalFormBuiltins g_builtins;

}  // namespace

ModalFormBuiltins SetModalFormBuiltins(ModalFormBuiltins builtins) {
    const ModalFormBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

// The pointer is passed by value, so replacing the set while the nested message loop runs does not
// affect the call already under way.
void OpShowModalForm(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.show_modal);
}

void OpEndModalForm(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.end_modal);
}

void OpCloseModalForms(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.close_all_modal);
}

}  // namespace engine
