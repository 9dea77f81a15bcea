/*
 * Dispatches the macro timer opcodes through one shared set of function pointers, which is
 * replaced as a whole.
 */
#include "engine/macro/builtins/installed/macro_timer_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

MacroTimerBuiltins g_builtins;

}  // namespace

// To change one body, start from the current set: members left at their null default unwire their
// cells.
MacroTimerBuiltins SetMacroTimerBuiltins(MacroTimerBuiltins builtins) {
    const MacroTimerBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpStartMacroTimer(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.start);
}

void OpKillMacroTimer(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.kill);
}

void OpIdleTimeText(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.idle_text);
}

}  // namespace engine
