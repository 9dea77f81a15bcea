/*
 * Routes the print opcodes to a replaceable table of functions and reports an illegal opcode where
 * an entry is null.
 */
#include "engine/macro/print_cells.h"

#include "common/error_codes.h"
#include "engine/macro/interpreter.h"

namespace {
PrintBuiltins g_builtins;

void Run(Interpreter& in, int (*builtin)(ValueMemory*, int32_t)) {
    const int32_t argc = in.FetchByte();
    if (builtin == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    builtin(in.vm, argc);
}
}  // namespace

PrintBuiltins SetPrintBuiltins(PrintBuiltins builtins) {
    const PrintBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpPrint(Interpreter& in) {
    // Does not go through Run, because this entry takes the interpreter itself and not just its
    // value memory.
    const int32_t argc = in.FetchByte();
    if (g_builtins.print == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    g_builtins.print(in, argc);
}

void OpPrinterSetup(Interpreter& in) {
    Run(in, g_builtins.printer_setup);
}

// Reads no count byte: this opcode carries none, and fetching one would swallow the next opcode.
void OpCancelPrint(Interpreter& in) {
    if (g_builtins.cancel_print == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    g_builtins.cancel_print(in.vm);
}

void OpUnsupported480(Interpreter& in) {
    in.ReportMacroError(kErrIllegalOpcode);
}
