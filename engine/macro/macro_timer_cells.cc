#include "engine/macro/macro_timer_cells.h"

#include "common/error_codes.h"
#include "engine/macro/interpreter.h"

namespace {

MacroTimerBuiltins g_builtins;

void RunBody(Interpreter& in, int (*body)(Interpreter&, int32_t)) {
    const int32_t argc = in.FetchByte();
    if (body == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    body(in, argc);
}

}  // namespace

MacroTimerBuiltins SetMacroTimerBuiltins(MacroTimerBuiltins builtins) {
    const MacroTimerBuiltins old = g_builtins;
    g_builtins = builtins;
    return old;
}

void OpStartMacroTimer(Interpreter& in) {
    RunBody(in, g_builtins.start);
}

void OpKillMacroTimer(Interpreter& in) {
    RunBody(in, g_builtins.kill);
}

void OpIdleTimeText(Interpreter& in) {
    RunBody(in, g_builtins.idle_text);
}
