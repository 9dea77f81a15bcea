/*
 * Dispatches the menu opcodes through a table of function pointers. Slot turns an opcode into a
 * table index, both when a body is installed and when it runs.
 */
#include "engine/macro/builtins/installed/menu_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

MenuBuiltin g_bodies[kMenuBuiltinCount] = {};

// A search is used because the opcodes are neither sorted nor contiguous: 453 gives 0, 454 gives 1
// and 376 gives 2.
int32_t Slot(int32_t opcode) {
    for (int32_t i = 0; i < kMenuBuiltinCount; ++i) {
        if (kMenuBuiltinOpcodes[i] == opcode) return i;
    }
    return -1;
}

// Needs a listed opcode, since -1 from Slot would index before the array; each Op function below
// passes a constant from the list.
void RunBody(Interpreter& in, int32_t opcode) {
    RunInstalledBuiltin(in, g_bodies[Slot(opcode)]);
}

}  // namespace

// Null comes back both for an unlisted opcode, where nothing is stored, and for a slot that was
// empty.
MenuBuiltin SetMenuBuiltin(int32_t opcode, MenuBuiltin body) {
    const int32_t slot = Slot(opcode);
    if (slot < 0) return nullptr;
    const MenuBuiltin old = g_bodies[slot];
    g_bodies[slot] = body;
    return old;
}

void OpMenuLoad(Interpreter& in) { RunBody(in, kOpMenuLoad); }
void OpMenuShow(Interpreter& in) { RunBody(in, kOpMenuShow); }
void OpMenuSet(Interpreter& in) { RunBody(in, kOpMenuSet); }
void OpMenuSetState(Interpreter& in) { RunBody(in, kOpMenuSetState); }
void OpMenuGetState(Interpreter& in) { RunBody(in, kOpMenuGetState); }
void OpMenuQueryInfo(Interpreter& in) { RunBody(in, kOpMenuQueryInfo); }
void OpMenuDestroy(Interpreter& in) { RunBody(in, kOpMenuDestroy); }
void OpMenuDelete(Interpreter& in) { RunBody(in, kOpMenuDelete); }
void OpMenuInsert(Interpreter& in) { RunBody(in, kOpMenuInsert); }
void OpMenuFind(Interpreter& in) { RunBody(in, kOpMenuFind); }
void OpMenuKeyText(Interpreter& in) { RunBody(in, kOpMenuKeyText); }
void OpMenuMoveItem(Interpreter& in) { RunBody(in, kOpMenuMoveItem); }

}  // namespace engine
