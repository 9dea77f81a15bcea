#include "engine/macro/builtins/files/save_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

int BuiltinSave(ValueMemory* vm, int32_t argc) {
    for (int32_t i = 1; i < argc; ++i) PopCell(vm);  // only the first argument is read
    const lstr* options = nullptr;
    if (argc >= 1 && PopOptionalString(vm, &options) != 0) {
        return ReportValueError(vm, kErrInvalidArgument);
    }
    WindowRecord* window = CurrentWindow();
    if (window == nullptr || window->current_view == nullptr) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    const int32_t rc = SaveCurrentBuffer(options != nullptr ? options->view() : "");
    // A save the user cancelled at one of its questions has said on the message line that
    // nothing was written and why; reported, "Command cancelled" would take that line's place.
    if (rc == kErrCommandCancelled) return SetMacroRc(vm, rc);
    return SetRcOrReport(vm, rc);
}

void OpSave(Interpreter& in) {
    BuiltinSave(in.vm, in.FetchByte());
}

}  // namespace engine
