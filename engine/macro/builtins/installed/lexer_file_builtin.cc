/*
 * Pops a file name, passes it to an installed loader and then refreshes the views through a
 * second, optional hook.
 */
#include "engine/macro/builtins/installed/lexer_file_builtin.h"

#include <string>

#include "common/error_codes.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {
LexerFileHooks g_hooks;
}

LexerFileHooks SetLexerFileHooks(LexerFileHooks hooks) {
    const LexerFileHooks old = g_hooks;
    g_hooks = hooks;
    return old;
}

int32_t BuiltinLoadLexerFile(ValueMemory* vm) {
    const lstr* name = nullptr;
    const int status = PopString(vm, &name);
    if (status != 0) return status;
    // Checked after the pop, so the name has left the stack even when no loader is installed.
    if (g_hooks.load == nullptr) return kErrIllegalOpcode;
    const std::string file_name(name->view());
    const int32_t result = g_hooks.load(file_name.c_str());
    SetMacroRc(vm, result);
    // Runs after a failed load too, once rc holds the result.
    if (g_hooks.refresh_all_views != nullptr) g_hooks.refresh_all_views();
    return result;
}

// The count is fetched only to move past it. Other failures, such as -3547 from the loader, are
// not reported as macro errors here.
void OpLoadLexerFile(Interpreter& in) {
    in.FetchByte();
    if (BuiltinLoadLexerFile(in.vm) == kErrIllegalOpcode) in.ReportMacroError(kErrIllegalOpcode);
}

}  // namespace engine
