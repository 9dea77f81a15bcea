/*
 * Takes an optional letter off the evaluation stack, runs undo or the status query on the current
 * window, and hands the result back through rc or the stack.
 */
#include "engine/macro/undo_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/view_undo.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/value_cell.h"

namespace {

// The optional letter argument; 0 or the halting status (-3015 for a letter outside them).
int PopLetter(ValueMemory* vm, int32_t argc, const char* letters, char* letter) {
    *letter = 'U';
    // Surplus arguments lie on top and go first, leaving the first argument as the letter: with
    // three, two are dropped.
    for (int32_t i = 1; i < argc; ++i) PopCell(vm);
    if (argc == 0) return 0;
    if (PopOptionLetter(vm, letter, letters) != 0) return HaltValueError(vm, kErrInvalidArgument);
    return 0;
}

}  // namespace

int BuiltinUndo(ValueMemory* vm, int32_t argc) {
    char letter = 'U';
    if (int status = PopLetter(vm, argc, "URSC", &letter); status != 0) return status;
    const int rc = UndoInCurrentWindow(letter);
    // This status halts the macro; any other result, error or change mask, goes to rc and the
    // macro runs on.
    if (rc == kErrNotAllowedOnObject) return HaltValueError(vm, rc);
    return SetMacroRc(vm, rc);
}

int BuiltinUndoStatus(ValueMemory* vm, int32_t argc) {
    char letter = 'U';
    if (int status = PopLetter(vm, argc, "UR", &letter); status != 0) return status;
    return PushInt(vm, NXQUNDOSTATUS(0, letter));
}

void OpUndo(Interpreter& in) {
    BuiltinUndo(in.vm, in.FetchByte());
}
void OpUndoStatus(Interpreter& in) {
    BuiltinUndoStatus(in.vm, in.FetchByte());
}
