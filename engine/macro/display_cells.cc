/*
 * Runs macro cells for the cursor and the windows through functions another layer installs with
 * SetDisplayBuiltins. A handler whose function is null raises kErrIllegalOpcode instead of calling
 * it.
 */
#include "engine/macro/display_cells.h"

#include "common/error_codes.h"
#include "engine/macro/interpreter.h"

namespace {
DisplayBuiltins g_builtins;

void Run(Interpreter& in, int (*builtin)(ValueMemory*, int32_t)) {
    // The count byte is read before the null check, so the instruction pointer moves past the
    // operand even when the cell is refused.
    const int32_t argc = in.FetchByte();
    if (builtin == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    builtin(in.vm, argc);
}

void Run(Interpreter& in, int (*builtin)(ValueMemory*)) {
    if (builtin == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    builtin(in.vm);
}
}  // namespace

DisplayBuiltins SetDisplayBuiltins(DisplayBuiltins builtins) {
    const DisplayBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpMakeCursorVisible(Interpreter& in) {
    Run(in, g_builtins.make_cursor_visible);
}

void OpWindowTop(Interpreter& in) {
    Run(in, g_builtins.window_top);
}

void OpTileWindows(Interpreter& in) {
    Run(in, g_builtins.tile_windows);
}

void OpCascadeWindows(Interpreter& in) {
    Run(in, g_builtins.cascade_windows);
}

void OpArrangeIcons(Interpreter& in) {
    Run(in, g_builtins.arrange_icons);
}
