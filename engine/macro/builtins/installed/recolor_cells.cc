/*
 * Runs the color search and line flag cells through a replaceable table of bodies.
 * SetRecolorBuiltins exchanges both bodies together and returns the old pair, which a caller can
 * pass back to restore it.
 */
#include "engine/macro/builtins/installed/recolor_cells.h"

#include "common/error_codes.h"
#include "engine/macro/builtins/installed/installed_builtin.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {
RecolorBuiltins g_builtins;

}  // namespace

RecolorBuiltins SetRecolorBuiltins(RecolorBuiltins builtins) {
    const RecolorBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpColorSearch(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.color_search);
}

void OpLineFlags(Interpreter& in) {
    RunInstalledBuiltin(in, g_builtins.line_flags);
}

}  // namespace engine
