/*
 * Sends two recolouring opcodes through a replaceable function table, with a null entry reported
 * as an illegal opcode.
 */
#include "engine/macro/recolour_cells.h"

#include "common/error_codes.h"
#include "engine/macro/interpreter.h"

namespace {
RecolourBuiltins g_builtins;

void Run(Interpreter& in, int (*builtin)(ValueMemory*, int32_t)) {
    // Fetched before the null test so that the operand byte is consumed on both paths.
    const int32_t argc = in.FetchByte();
    if (builtin == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    builtin(in.vm, argc);
}
}  // namespace

RecolourBuiltins SetRecolourBuiltins(RecolourBuiltins builtins) {
    const RecolourBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpColorSearch(Interpreter& in) {
    Run(in, g_builtins.colour_search);
}

void OpLineFlags(Interpreter& in) {
    Run(in, g_builtins.line_flags);
}
