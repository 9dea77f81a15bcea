/*
 * Runs what is bound to a key, or types the key's character when nothing is bound. The option
 * letter, key and target are popped first, while the command's own arguments stay beneath them on
 * the stack. The lookup turns key and target into a binding number; a positive one is called with
 * those arguments in place, otherwise they are dropped and the empty text is pushed.
 */
#include "engine/macro/builtins/system/key_command_builtin.h"

#include "common/error_codes.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/object_event_lookup.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/modules/event_table_chain.h"

namespace engine {

namespace {

constexpr int32_t kFixedArguments = 3;  // target, key, letter

// The binding of the key: 0 when nothing runs; -3015 (halted) for a bad target.
int32_t FindBinding(Interpreter& in, char letter, int32_t target, int32_t key, int32_t* binding) {
    *binding = 0;
    if (letter == 'E') {
        if (!IsEventTableIndex(in.names, target)) return HaltValueError(in.vm, kErrInvalidArgument);
        // A failed lookup is treated like a missing binding, so the caller goes on to type the
        // key; only a bad target gives a nonzero status.
        if (ResolveKeyInTableChain(in, key, binding, target) != 0) *binding = 0;
        return 0;
    }
    WindowRecord* object = GetWindowRecord(target);
    if (object == nullptr) return HaltValueError(in.vm, kErrInvalidArgument);
    ObjectEventQuery query;
    query.code = key;
    query.skip_own_table = letter == '2';
    WindowRecord* holder = nullptr;
    if (LookUpObjectEvent(in, object, query, binding, &holder) != 0) *binding = 0;
    return 0;
}

// Enters the bound procedure or command with the leading arguments, which stay on the stack;
// its value comes back as a call's does.
void CallBinding(Interpreter& in, int32_t binding, int32_t argc) {
    int32_t status = 0;
    // Small bindings are passed on as an index, and larger ones are resolved to a module image and
    // an offset: 0xFFFF goes the first way, 0x10000 the second.
    if (binding < 0x10000) {
        status = in.CallIndexFromPcode(binding, true, argc);
    } else {
        ModuleImage* image = nullptr;
        int32_t offset = 0;
        status = ResolveCallTarget(in, binding, &image, &offset);
        if (status == 0 && image != nullptr) status = in.EnterProcedure(argc, offset, image, 0);
        // A target that resolves without an image cannot be entered, so it is turned into an error
        // that halts the macro below.
        if (status == 0 && image == nullptr) status = kErrInvalidArgument;
    }
    if (status < 0) in.HaltMacroWithError(status);
}

// Nothing runs: the leading arguments go, a key with a character is typed, "" is the value.
void TypeInstead(Interpreter& in, int32_t key, int32_t argc) {
    for (int32_t i = 0; i < argc; ++i) PopCell(in.vm);
    KeyEvent event;
    event.code = key;
    // The host is asked for a character only for extended codes; for lower ones 0 is passed and
    // EventCharacter works from the code.
    event.character = key >= kEventFirstExtended ? in.host->EventCodeToChar(key) : 0;
    const int32_t ch = EventCharacter(event);
    // Just one byte is typed, so a character of 0 or above 255 types nothing.
    if (ch > 0 && ch <= 0xFF) {
        const char byte = char(ch);
        KeyinText(&byte, 1, false);
    }
    PushBytes(in.vm, "", 0);
}

}  // namespace

void OpRunKeyCommand(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    // Key and target are required; with fewer arguments, those given are popped before the halt.
    if (argc < 2) {
        for (int32_t i = 0; i < argc; ++i) PopCell(in.vm);
        HaltValueError(in.vm, kErrInvalidArgument);
        return;
    }
    char letter = 'W';
    if (argc >= kFixedArguments && PopOptionLetter(in.vm, &letter, "WE2") != 0) {
        HaltValueError(in.vm, kErrInvalidArgument);
        return;
    }
    // Five arguments leave two for the command; with exactly two there is no letter, W applies and
    // the command gets none.
    const int32_t leading = argc >= kFixedArguments ? argc - kFixedArguments : 0;
    int32_t key = 0;
    int32_t target = 0;
    if (PopInt(in.vm, &key) != 0 || PopInt(in.vm, &target) != 0) return;
    // Done before the lookup and the call, so the command sees this key as the current event, and
    // it stays so even if nothing is bound.
    in.commands->SetLastEventCode(key, true);
    int32_t binding = 0;
    if (FindBinding(in, letter, target, key, &binding) != 0) return;
    if (binding > 0) {
        CallBinding(in, binding, leading);
    } else {
        TypeInstead(in, key, leading);
    }
}

}  // namespace engine
