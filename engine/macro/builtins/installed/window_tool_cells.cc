/*
 * Keeps one body per window tool slot and runs it on request, indexing by the enum rather than the
 * scattered opcodes.
 */
#include "engine/macro/builtins/installed/window_tool_cells.h"

#include <array>
#include <cstddef>

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

// kCount gives the size and is itself no valid index.
std::array<WindowToolBody, size_t(WindowToolBuiltin::kCount)> g_bodies{};

}  // namespace

WindowToolBody SetWindowToolBuiltin(WindowToolBuiltin cell, WindowToolBody body) {
    WindowToolBody& slot = g_bodies[size_t(cell)];
    const WindowToolBody old = slot;
    slot = body;
    return old;
}

void RunWindowToolBuiltin(Interpreter& in, WindowToolBuiltin cell) {
    RunInstalledBuiltin(in, g_bodies[size_t(cell)]);
}

}  // namespace engine
