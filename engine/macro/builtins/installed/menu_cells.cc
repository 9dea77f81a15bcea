#include "engine/macro/builtins/installed/menu_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace {

MenuBuiltin g_bodies[kMenuBuiltinCount] = {};

int32_t Slot(int32_t opcode) {
    for (int32_t i = 0; i < kMenuBuiltinCount; ++i) {
        if (kMenuBuiltinOpcodes[i] == opcode) return i;
    }
    return -1;
}

void RunBody(Interpreter& in, int32_t opcode) {
    RunInstalledBuiltin(in, g_bodies[Slot(opcode)]);
}

}  // namespace

MenuBuiltin SetMenuBuiltin(int32_t opcode, MenuBuiltin body) {
    const int32_t slot = Slot(opcode);
    if (slot < 0) return nullptr;
    const MenuBuiltin old = g_bodies[slot];
    g_bodies[slot] = body;
    return old;
}

void OpMenuLoad(Interpreter& in) { RunBody(in, 453); }
void OpMenuShow(Interpreter& in) { RunBody(in, 454); }
void OpMenuSet(Interpreter& in) { RunBody(in, 376); }
void OpMenuSetState(Interpreter& in) { RunBody(in, 377); }
void OpMenuGetState(Interpreter& in) { RunBody(in, 384); }
void OpMenuQueryInfo(Interpreter& in) { RunBody(in, 457); }
void OpMenuDestroy(Interpreter& in) { RunBody(in, 458); }
void OpMenuDelete(Interpreter& in) { RunBody(in, 459); }
void OpMenuInsert(Interpreter& in) { RunBody(in, 460); }
void OpMenuFind(Interpreter& in) { RunBody(in, 461); }
void OpMenuKeyText(Interpreter& in) { RunBody(in, 464); }
void OpMenuMoveItem(Interpreter& in) { RunBody(in, 467); }
