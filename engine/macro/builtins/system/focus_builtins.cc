/*
 * Moves the focus to the current object or from the command line back to its host window, for
 * three macro operations. The toggle chooses the direction by whether the current object is the
 * command line and shares its two functions with the direct operations. Activation, where it is
 * needed, comes before the focus-change events. The operations drop their arguments and push 0,
 * except after a refusal, which has already halted the macro.
 */
#include "engine/macro/builtins/system/focus_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/window_system_services.h"
#include "engine/macro/commands/command_line_control.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

constexpr uint32_t kFocusRefreshBits = 0x1020;

// The count byte has to be fetched even when it is 0, or the interpreter would take it for the
// next operation.
void DropArguments(Interpreter& in) {
    for (int32_t argc = in.FetchByte(); argc > 0; --argc) PopCell(in.vm);
}

// Forms that are not top-level and text boxes other than the command line cannot take the
// focus this way. Editor windows are the MDI frame object's children; a top-level form has no
// parent.
bool MayActivate(const WindowRecord* object) {
    if (object->object_type == kTypeForm)
        return object->parent == nullptr || object->parent == MdiFrameObject();
    if (object->object_type == kTypeTextBox) return IsCommandLineRecord(object);
    return true;
}

}  // namespace

int32_t ActivateCurrentObject(ValueMemory* vm) {
    WindowRecord* object = CurrentWindow();
    if (object == nullptr) return 0;
    // Checked before anything is changed, so a refusal leaves the refresh marks and the current
    // window as they were.
    if (!MayActivate(object)) {
        HaltValueError(vm, kErrNotAllowedOnObject);
        return 1;
    }
    // Each link may be null; then there is nothing to mark and the focus change goes on.
    if (const WindowRecord* frame = MdiFrameObject();
        frame && frame->first_child && frame->first_child->current_view)
        MarkViewRefresh(frame->first_child->current_view, kFocusRefreshBits);
    if (!IsCommandLineRecord(object)) ActivateWindow(object, 0);
    WindowSystem().SendFocusChangeEvents();
    return 0;
}

int32_t ReturnFocusFromCommandLine() {
    WindowRecord* target = GetWindowRecord(GetCmdLineHostWindow());
    // Having no window to return to counts as success, but no focus events are sent.
    if (target == nullptr) return 0;
    // A target that is already current is not activated again, yet the events still go out.
    if (target != CurrentWindow()) ActivateWindow(target, 0);
    WindowSystem().SendFocusChangeEvents();
    return 0;
}

void OpToggleCommandLineFocus(Interpreter& in) {
    DropArguments(in);
    const int32_t status = IsCommandLineRecord(CurrentWindow()) ? ReturnFocusFromCommandLine()
                                                                : ActivateCurrentObject(in.vm);
    if (status == 0) PushInt(in.vm, status);
}

void OpActivateCurrentObject(Interpreter& in) {
    DropArguments(in);
    if (ActivateCurrentObject(in.vm) == 0) PushInt(in.vm, 0);  // a refusal halted the macro
}

void OpReturnFocusFromCommandLine(Interpreter& in) {
    DropArguments(in);
    PushInt(in.vm, ReturnFocusFromCommandLine());
}

}  // namespace engine
