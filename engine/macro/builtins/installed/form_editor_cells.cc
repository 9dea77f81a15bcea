/*
 * Maps each form editor opcode to a slot in a table of function pointers, which the setter fills
 * and the Op functions run through RunBody.
 */
#include "engine/macro/builtins/installed/form_editor_cells.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

FormEditorBuiltin g_bodies[kFormEditorBuiltinCount] = {};

// The position in kFormEditorOpcodes is the index of the body: 378 (kOpCopyControls) is the fifth
// entry and gives 4.
int32_t Slot(int32_t opcode) {
    for (int32_t i = 0; i < kFormEditorBuiltinCount; ++i) {
        if (kFormEditorOpcodes[i] == opcode) return i;
    }
    return -1;
}

// Slot's result is used as an index without a check, so the opcode must be in the list, as it is
// for each Op function below.
void RunBody(Interpreter& in, int32_t opcode) {
    RunInstalledBuiltin(in, g_bodies[Slot(opcode)]);
}

}  // namespace

FormEditorBuiltin SetFormEditorBuiltin(int32_t opcode, FormEditorBuiltin body) {
    const int32_t slot = Slot(opcode);
    if (slot < 0) return nullptr;
    const FormEditorBuiltin old = g_bodies[slot];
    g_bodies[slot] = body;
    return old;
}

void OpDrawOutlineRectangle(Interpreter& in) { RunBody(in, kOpDrawOutlineRectangle); }
void OpDragControls(Interpreter& in) { RunBody(in, kOpDragControls); }
void OpDesignGridX(Interpreter& in) { RunBody(in, kOpDesignGridX); }
void OpDesignGridY(Interpreter& in) { RunBody(in, kOpDesignGridY); }
void OpCopyControls(Interpreter& in) { RunBody(in, kOpCopyControls); }
void OpDefaultControlName(Interpreter& in) { RunBody(in, kOpDefaultControlName); }
void OpFreeTabIndex(Interpreter& in) { RunBody(in, kOpFreeTabIndex); }

}  // namespace engine
