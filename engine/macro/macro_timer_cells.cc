/*
 * Routes three timer and idle-time instructions to bodies held in one shared set; installing a set
 * replaces all three and returns the previous one for later restoring.
 */
#include "engine/macro/macro_timer_cells.h"

#include "engine/macro/installed_cell.h"

namespace {

MacroTimerBuiltins g_builtins;

}  // namespace

MacroTimerBuiltins SetMacroTimerBuiltins(MacroTimerBuiltins builtins) {
    const MacroTimerBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpStartMacroTimer(Interpreter& in) {
    RunInstalledCell(in, g_builtins.start);
}

void OpKillMacroTimer(Interpreter& in) {
    RunInstalledCell(in, g_builtins.kill);
}

void OpIdleTimeText(Interpreter& in) {
    RunInstalledCell(in, g_builtins.idle_text);
}
