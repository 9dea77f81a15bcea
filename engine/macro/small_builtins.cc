/*
 * Each built-in works on the stack in ValueMemory and returns a status; its Op handler runs it for
 * the interpreter and drops that status.
 */
#include "engine/macro/small_builtins.h"

#include <utility>

#include "engine/editing/user_interface.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/interpreter.h"
#include "platform/os/os_process.h"

int BuiltinProcessId(ValueMemory* vm) {
    return PushInt(vm, OsProcessId());
}

int BuiltinDebugPrint(ValueMemory* vm) {
    const lstr* text = nullptr;
    const int status = PopString(vm, &text);
    if (status != 0) return status;
    Ui().DebugWindowPrint(text);
    return 0;
}

int BuiltinSwapTopTwo(ValueMemory* vm) {
    int32_t* slots = vm->stack.slots;
    const int32_t top = vm->stack.position;
    // Position is the index of the top cell itself, so the stack must hold at least two cells
    // here.
    std::swap(slots[top], slots[top - 1]);
    return 0;
}

int BuiltinCopyTopUnderTwo(ValueMemory* vm) {
    const int status = PushCellCopy(vm, vm->stack.slots[vm->stack.position]);
    if (status != 0) return status;
    int32_t* slots = vm->stack.slots;  // the push may have grown the stack
    const int32_t top = vm->stack.position;
    // From a b the push gives a b b; exchanging the lower two cells then gives b a b.
    std::swap(slots[top - 1], slots[top - 2]);
    return 0;
}

void OpProcessId(Interpreter& in) {
    BuiltinProcessId(in.vm);
}
void OpDebugPrint(Interpreter& in) {
    // The operand byte is fetched only to move past it; left unread, it would be taken for the
    // next opcode.
    in.FetchByte();
    BuiltinDebugPrint(in.vm);
}
void OpSwapTopTwo(Interpreter& in) {
    BuiltinSwapTopTwo(in.vm);
}
void OpCopyTopUnderTwo(Interpreter& in) {
    BuiltinCopyTopUnderTwo(in.vm);
}
