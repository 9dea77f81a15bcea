#include "engine/macro/builtins/installed/tab_control_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace {

constexpr int32_t kFirst = 548;
constexpr int32_t kLast = 557;

TabControlBody g_bodies[kLast - kFirst + 1] = {};

bool InFamily(int32_t opcode) {
    return (opcode >= 548 && opcode <= 552) || (opcode >= 555 && opcode <= 557);
}

}  // namespace

TabControlBody SetTabControlBuiltin(int32_t opcode, TabControlBody body) {
    if (!InFamily(opcode)) return nullptr;
    const TabControlBody old = g_bodies[opcode - kFirst];
    g_bodies[opcode - kFirst] = body;
    return old;
}

void RunTabControlBuiltin(Interpreter& in, int32_t opcode) {
    RunInstalledBuiltin(in, InFamily(opcode) ? g_bodies[opcode - kFirst] : nullptr);
}
