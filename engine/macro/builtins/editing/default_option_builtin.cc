#include "engine/macro/builtins/editing/default_option_builtin.h"

#include "common/error_codes.h"
#include "engine/editing/settings/default_options.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

int BuiltinDefaultOption(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    if (argc < 1) return in.HaltMacroWithError(kErrInvalidArgument);
    DropArguments(vm, argc - 2 > 0 ? argc - 2 : 0);  // only the option and its value count
    // Both texts stay valid until the next push: popped cells keep their values.
    const lstr* value = nullptr;
    if (argc >= 2) {
        if (const int status = PopString(vm, &value); status != 0) return status;
    }
    const lstr* option = nullptr;
    if (const int status = PopString(vm, &option); status != 0) return status;
    OptionBuiltinResult result;
    if (const int32_t status = RunOptionBuiltin(option, value, &result); status != 0) {
        return in.HaltMacroWithError(status);
    }
    if (result.is_text) return PushBytes(vm, result.text.bytes, result.text.len);
    return PushInt(vm, result.number);
}

void OpDefaultOption(Interpreter& in) {
    BuiltinDefaultOption(in, in.FetchByte());
}

}  // namespace engine
