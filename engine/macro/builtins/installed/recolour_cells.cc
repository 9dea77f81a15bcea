/*
 * Dispatches two macro cells to bodies held in a file-local table. The setter replaces the whole
 * table, so a caller changing one body must supply the other too.
 */
#include "engine/macro/builtins/installed/recolour_cells.h"

#include "common/error_codes.h"
#include "engine/macro/builtins/installed/installed_builtin.h"
#include "engine/macro/core/interpreter.h"

namespace {
RecolourBuiltins g_builtins;

}  // namespace

RecolourBuiltins SetRecolourBuiltins(RecolourBuiltins builtins) {
    const RecolourBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpColorSearch(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.colour_search);
}

void OpLineFlags(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.line_flags);
}
