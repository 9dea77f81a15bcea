/*
 * Turns the refresh instruction into a call of the installed request, after taking the option
 * letter off the stack.
 */
#include "engine/macro/builtins/installed/refresh_cell.h"

#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {
RefreshRequest g_request = nullptr;
}  // namespace

RefreshRequest SetRefreshRequest(RefreshRequest request) {
    const RefreshRequest old = g_request;
    g_request = request;
    return old;
}

int RefreshBuiltin(ValueMemory* vm, int32_t argc) {
    // Stays 'A' when argc is 0, as nothing is popped then.
    char letter = 'A';
    if (argc >= 1) {
        const int status = PopOptionLetter(vm, &letter, "AFWR");
        if (status != 0) return HaltValueError(vm, status);
    }
    // Checked only after the pop, so a bad letter halts even without a request.
    if (g_request != nullptr) g_request(letter);
    return 0;
}

void OpRefresh(Interpreter& in) {
    RefreshBuiltin(in.vm, in.FetchByte());
}

}  // namespace engine
