#include "engine/macro/builtins/update_reason.h"

#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace {

int32_t g_update_reason = 0;  // the one reason of the run

}  // namespace

void SetUpdateReason(int32_t reason) {
    g_update_reason = reason;
}

int32_t UpdateReason() {
    return g_update_reason;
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
