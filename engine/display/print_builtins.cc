/*
 * Connects the macro language to printer selection and print cancelling. The setup built-in pops
 * its arguments last to first, applies the spec and stores the outcome in a variable; cancelling
 * just raises a flag in the shared print state.
 */
#include "engine/display/print_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "engine/display/print_state.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/print_cells.h"
#include "engine/macro/value_cell.h"

int PrinterSetupBuiltin(ValueMemory* vm, int32_t argc) {
    int32_t result_cell = 0;
    if (argc >= 3) result_cell = PopCellIndex(vm);
    char option = 'S';
    if (argc >= 2 && PopOptionLetter(vm, &option, "RISP") != 0)
        return HaltValueError(vm, kErrInvalidArgument);
    std::string spec;
    if (argc >= 1) {
        const lstr* text = nullptr;
        const int status = PopString(vm, &text);
        if (status != 0) return status;
        spec.assign(text->view());
    }
    std::string chosen;
    if (option != 'P') chosen = ApplyPrinterSpec(spec, option);
    // Cell index 0 stands for no result variable. With option P, chosen is still empty here, so
    // the variable is emptied.
    if (result_cell != 0) {
        const int status = SetCellBytes(vm, result_cell, chosen.data(), int32_t(chosen.size()));
        if (status != 0) return ReportValueError(vm, status);
    }
    return PushInt(vm, 0);
}

int CancelPrintBuiltin(ValueMemory*) {
    Printing().cancel = true;
    return 0;
}

void InstallPrintBuiltins() {
    // Entries not assigned below go back exactly as SetPrintBuiltins returned them.
    PrintBuiltins builtins = SetPrintBuiltins({});
    builtins.printer_setup = PrinterSetupBuiltin;
    builtins.cancel_print = CancelPrintBuiltin;
    SetPrintBuiltins(builtins);
}
