/*
 * Lets a macro run an edit command string on the current window. The string is popped before the
 * window is checked, so a halt over a missing view leaves no argument behind.
 */
#include "engine/macro/builtins/editing/edit_command_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

int BuiltinEditCommand(ValueMemory* vm) {
    const lstr* text = nullptr;
    if (const int status = PopString(vm, &text); status != 0) return status;
    WindowRecord* window = CurrentWindow();
    if (window == nullptr || window->current_view == nullptr) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    EditCommandOptions options;
    const int32_t rc = EditFiles(text->view(), &options);
    // EditFiles fills `options` as it works, so the quiet test has to come after the call.
    return options.Has(kEditQuiet) ? SetMacroRc(vm, rc) : SetRcOrReport(vm, rc);
}

void OpEditCommand(Interpreter& in) {
    BuiltinEditCommand(in.vm);
}

}  // namespace engine
