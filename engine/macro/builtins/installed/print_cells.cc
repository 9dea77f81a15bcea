/*
 * Keeps one table of printing bodies and runs the matching one for each print cell. A cell reads
 * the table when it executes, so an exchange through SetPrintBuiltins counts from the next cell
 * on.
 */
#include "engine/macro/builtins/installed/print_cells.h"

#include "common/error_codes.h"
#include "engine/macro/builtins/installed/installed_builtin.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {
PrintBuiltins g_builtins;

}  // namespace

PrintBuiltins SetPrintBuiltins(PrintBuiltins builtins) {
    const PrintBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpPrint(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.print);
}

void OpPrinterSetup(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.printer_setup);
}

void OpCancelPrint(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.cancel_print);
}

// Never consults the table, so installing bodies does not change its answer.
void OpUnsupported480(Interpreter& in) {
    in.ReportMacroError(kErrIllegalOpcode);
}

}  // namespace engine
