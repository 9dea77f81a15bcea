#include "engine/macro/builtins/update_reason.h"

#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

// The last kind of state change (see the header): one for the program, 0 until one is set;
// each change overwrites it.
struct LastUpdate {
    int32_t reason = 0;
};
LastUpdate g_last_update;

}  // namespace

void SetUpdateReason(int32_t reason) {
    g_last_update.reason = reason;
}

int32_t UpdateReason() {
    return g_last_update.reason;
}

int BuiltinSetUpdateReason(ValueMemory* vm, int32_t argc) {
    if (argc < 1) return 0;
    for (; argc > 1; --argc) PopCell(vm);
    int32_t reason = 0;
    const int status = PopIntNumber(vm, &reason);
    if (status != 0) return status;
    SetUpdateReason(reason);
    return 0;
}

void OpPushUpdateReason(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    for (int32_t i = 0; i < argc; ++i) PopCell(in.vm);
    PushInt(in.vm, UpdateReason());
}

void OpSetUpdateReason(Interpreter& in) {
    BuiltinSetUpdateReason(in.vm, in.FetchByte());
}

}  // namespace engine
