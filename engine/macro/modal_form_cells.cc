/*
 * Runs the modal form instructions through one shared, replaceable set of bodies.
 */
#include "engine/macro/modal_form_cells.h"

#include "common/error_codes.h"
#include "engine/macro/interpreter.h"

namespace {

ModalFormBuiltins g_builtins;

// The count byte is fetched even when body is null, so it is consumed on both paths. The body's
// int result is ignored.
void RunBody(Interpreter& in, int (*body)(Interpreter&, int32_t)) {
    const int32_t argc = in.FetchByte();
    if (body == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    body(in, argc);
}

}  // namespace

ModalFormBuiltins SetModalFormBuiltins(ModalFormBuiltins builtins) {
    const ModalFormBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpShowModalForm(Interpreter& in) {
    RunBody(in, g_builtins.show_modal);
}

void OpEndModalForm(Interpreter& in) {
    RunBody(in, g_builtins.end_modal);
}

void OpCloseModalForms(Interpreter& in) {
    RunBody(in, g_builtins.close_all_modal);
}
