/*
 * Stores the tab control bodies in an array indexed by opcode and runs them from there.
 */
#include "engine/macro/builtins/installed/tab_control_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

constexpr int32_t kFirst = kOpTabLastHit;
constexpr int32_t kLast = kOpTabEnable;

// Slot is opcode minus 548: 557 lands in slot 9 of ten. Slots 5 and 6 (553, 554) stay null, as the
// setter refuses them.
TabControlBody g_bodies[kLast - kFirst + 1] = {};

}  // namespace

TabControlBody SetTabControlBuiltin(int32_t opcode, TabControlBody body) {
    if (!IsTabControlCell(opcode)) return nullptr;
    const TabControlBody old = g_bodies[opcode - kFirst];
    g_bodies[opcode - kFirst] = body;
    return old;
}

void RunTabControlBuiltin(Interpreter& in, int32_t opcode) {
    RunInstalledBuiltin(in, IsTabControlCell(opcode) ? g_bodies[opcode - kFirst] : nullptr);
}

}  // namespace engine
