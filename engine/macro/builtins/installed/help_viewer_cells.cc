#include "engine/macro/builtins/installed/help_viewer_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace {

HelpViewerBody g_bodies[kLastHelpCell - kFirstHelpCell + 1] = {};

bool InFamily(int32_t opcode) {
    return (opcode >= 470 && opcode <= 478) || (opcode >= 499 && opcode <= 507);
}

}  // namespace

HelpViewerBody SetHelpViewerBuiltin(int32_t opcode, HelpViewerBody body) {
    if (!InFamily(opcode)) return nullptr;
    HelpViewerBody& slot = g_bodies[opcode - kFirstHelpCell];
    const HelpViewerBody old = slot;
    slot = body;
    return old;
}

void RunHelpViewerBuiltin(Interpreter& in, int32_t opcode) {
    RunInstalledBuiltin(in, InFamily(opcode) ? g_bodies[opcode - kFirstHelpCell] : nullptr);
}
