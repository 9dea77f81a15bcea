/*
 * Gives macros the message line, message texts, window and process ids, debug output and two stack
 * shuffles. The Op functions are the interpreter's entry points: they fetch an argument count byte
 * where the operation has one, then call the matching built-in on the interpreter's value memory.
 * The shuffles work directly on the stack's slot array, whose `position` is the index of the top
 * entry.
 */
#include "engine/macro/builtins/values/small_builtins.h"

#include <utility>

#include "engine/editing/messages/message_line.h"
#include "engine/editing/user_interface.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "platform/os/os_process.h"

namespace engine {

int BuiltinSetMessageLine(ValueMemory* vm, int32_t argc, bool sticky) {
    // Surplus arguments lie above the first one, so they are dropped to bring it to the top. With
    // argc 3, two are dropped.
    DropArguments(vm, argc > 1 ? argc - 1 : 0);
    const lstr* text = nullptr;
    if (argc >= 1) {
        const int status = PopString(vm, &text);
        if (status != 0) return status;
    }
    LstrWork empty;
    // Without an argument `text` is still null, and the line is set to an empty text.
    SetMessageLine(text ? text : empty.get());
    if (sticky) MessageLine().sticky = 1;
    return 0;
}

int BuiltinClearMessageLine(ValueMemory*) {
    ClearMessageLine();
    return 0;
}

int BuiltinMessageText(ValueMemory* vm, int32_t argc) {
    DropArguments(vm, argc > 1 ? argc - 1 : 0);
    int32_t code = 0;
    if (argc >= 1) {
        const int status = PopInt(vm, &code);
        if (status != 0) return status;
    }
    LstrWork text;
    // A pointer is passed rather than the number, so that an explicit code 0 differs from no code
    // at all.
    QueryMessageText(argc >= 1 ? &code : nullptr, &text);
    return PushLstr(vm, text.get());
}

int BuiltinCurrentWindowId(ValueMemory* vm) {
    return PushInt(vm, CurrentWindowIdForMacros());
}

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

// Needs at least two entries on the stack, as slots[top - 1] is exchanged too.
int BuiltinSwapTopTwo(ValueMemory* vm) {
    int32_t* slots = vm->stack.slots;
    const int32_t top = vm->stack.position;
    std::swap(slots[top], slots[top - 1]);
    return 0;
}

int BuiltinCopyTopUnderTwo(ValueMemory* vm) {
    const int status = PushCellCopy(vm, vm->stack.slots[vm->stack.position]);
    if (status != 0) return status;
    int32_t* slots = vm->stack.slots;  // the push may have grown the stack
    const int32_t top = vm->stack.position;
    // With a and b in slots 1 and 2, the push gives a b b and top 3. Exchanging slots 2 and 1 then
    // gives b a b.
    std::swap(slots[top - 1], slots[top - 2]);
    return 0;
}

void OpSetMessageLine(Interpreter& in) {
    BuiltinSetMessageLine(in.vm, in.FetchByte(), false);
}
void OpSetStickyMessageLine(Interpreter& in) {
    BuiltinSetMessageLine(in.vm, in.FetchByte(), true);
}
void OpClearMessageLine(Interpreter& in) {
    BuiltinClearMessageLine(in.vm);
}
void OpMessageText(Interpreter& in) {
    BuiltinMessageText(in.vm, in.FetchByte());
}
void OpCurrentWindowId(Interpreter& in) {
    BuiltinCurrentWindowId(in.vm);
}
void OpProcessId(Interpreter& in) {
    BuiltinProcessId(in.vm);
}
void OpDebugPrint(Interpreter& in) {
    // The byte is fetched only to move past it, because the built-in takes exactly one text.
    in.FetchByte();
    BuiltinDebugPrint(in.vm);
}
void OpSwapTopTwo(Interpreter& in) {
    BuiltinSwapTopTwo(in.vm);
}
void OpCopyTopUnderTwo(Interpreter& in) {
    BuiltinCopyTopUnderTwo(in.vm);
}

}  // namespace engine
