/*
 * Stores one function pointer per MiscBuiltin value and runs it on request; the array starts out
 * all null, so each cell reports an illegal opcode until its body is set.
 */
#include "engine/macro/builtins/installed/misc_builtin_cells.h"

#include <array>
#include <cstddef>

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

std::array<MiscBuiltinBody, size_t(MiscBuiltin::kCount)> g_bodies{};

}  // namespace

MiscBuiltinBody SetMiscBuiltin(MiscBuiltin cell, MiscBuiltinBody body) {
    MiscBuiltinBody& slot = g_bodies[size_t(cell)];
    const MiscBuiltinBody old = slot;
    slot = body;
    return old;
}

void RunMiscBuiltin(Interpreter& in, MiscBuiltin cell) {
    RunInstalledBuiltin(in, g_bodies[size_t(cell)]);
}

}  // namespace engine
