/*
 * Keeps the help viewer's function pointers in a table indexed by opcode minus kFirstHelpCell.
 */
#include "engine/macro/builtins/installed/help_viewer_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

// One array spans both runs, 507 - 470 + 1 = 38 entries; those for 479 to 498 are never filled.
HelpViewerBody g_bodies[kLastHelpCell - kFirstHelpCell + 1] = {};

}  // namespace

HelpViewerBody SetHelpViewerBuiltin(int32_t opcode, HelpViewerBody body) {
    if (!IsHelpViewerCell(opcode)) return nullptr;
    HelpViewerBody& slot = g_bodies[opcode - kFirstHelpCell];
    const HelpViewerBody old = slot;
    slot = body;
    return old;
}

// An opcode outside the family takes the null path, which still fetches the count byte before
// reporting the error.
void RunHelpViewerBuiltin(Interpreter& in, int32_t opcode) {
    RunInstalledBuiltin(in, IsHelpViewerCell(opcode) ? g_bodies[opcode - kFirstHelpCell] : nullptr);
}

}  // namespace engine
