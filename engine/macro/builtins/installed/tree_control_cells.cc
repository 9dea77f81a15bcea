/*
 * Looks tree control bodies up by opcode in one flat array covering the whole opcode range.
 */
#include "engine/macro/builtins/installed/tree_control_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

TreeControlBody g_bodies[kLastTreeCell - kFirstTreeCell + 1] = {};

}  // namespace

TreeControlBody SetTreeControlBuiltin(int32_t opcode, TreeControlBody body) {
    if (opcode < kFirstTreeCell || opcode > kLastTreeCell) return nullptr;
    const TreeControlBody old = g_bodies[opcode - kFirstTreeCell];
    g_bodies[opcode - kFirstTreeCell] = body;
    return old;
}

// The opcode must lie within the range, which OpTreeControl asserts at compile time; 528, for
// example, reads slot 11.
void RunTreeControlBuiltin(Interpreter& in, int32_t opcode) {
    RunInstalledBuiltin(in, g_bodies[opcode - kFirstTreeCell]);
}

}  // namespace engine
