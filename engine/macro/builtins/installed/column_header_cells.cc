/*
 * Each opcode function passes its pointer from one shared table to RunInstalledBuiltin, reading it
 * at call time, so newly installed bodies apply from the next call.
 */
#include "engine/macro/builtins/installed/column_header_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

ColumnHeaderBuiltins g_bodies;

}  // namespace

ColumnHeaderBuiltins SetColumnHeaderBuiltins(ColumnHeaderBuiltins builtins) {
    const ColumnHeaderBuiltins old = g_bodies;
    // The whole set is replaced, so a member left null drops the body installed before.
    g_bodies = builtins;
    return old;
}

void OpSetColumnHeader(Interpreter& in) {
    RunInstalledBuiltin(in, g_bodies.set_column);
}

void OpSetColumnHeaderCaption(Interpreter& in) {
    RunInstalledBuiltin(in, g_bodies.set_caption);
}

void OpQueryColumnHeader(Interpreter& in) {
    RunInstalledBuiltin(in, g_bodies.query_column);
}

void OpColumnHeaderCaption(Interpreter& in) {
    RunInstalledBuiltin(in, g_bodies.query_caption);
}

}  // namespace engine
