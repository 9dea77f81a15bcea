/*
 * Runs the macro instructions that switch, close or delete the editor's buffers, views and
 * windows. An Op* handler fetches its operand bytes; its Builtin* function then pops the
 * arguments, last one first, looks up the current window where it needs it and calls the editing
 * layer. The handlers drop the returned status, so a macro sees a failure only through a halt, a
 * report, rc or a pushed value. Nothing is kept here between calls: the shared state is the value
 * stack and the current window.
 */
#include "engine/macro/builtins/editing/window_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/editing/windows/view_id.h"
#include "engine/editing/windows/window_close.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

// Guards the use of current_view: a missing window and a window without a view both count as
// having none.
bool HasView() {
    const WindowRecord* w = CurrentWindow();
    return w != nullptr && w->current_view != nullptr;
}

// The optional option argument as bits; 0 or the reported status.
int PopOptionalOptions(ValueMemory* vm, int32_t argc, const char* letters, int32_t* bits) {
    *bits = 0;
    // The last argument is on top of the stack, so the extras go first: with argc 3 two cells are
    // dropped and the option text is left for PopOptionBits.
    for (int32_t i = 1; i < argc; ++i) PopCell(vm);  // only the first argument counts
    return argc > 0 ? PopOptionBits(vm, bits, letters) : 0;
}

// A result of the engine: -2073 halts, other errors are reported, else it goes to rc.
int FinishWith(ValueMemory* vm, int32_t rc) {
    // Tested before SetRcOrReport, so that this one code stops the macro instead of reaching it as
    // a result it could ignore.
    if (rc == kErrNotAllowedOnObject) return HaltValueError(vm, rc);
    return SetRcOrReport(vm, rc);
}

}  // namespace

int BuiltinActivateView(ValueMemory* vm) {
    int32_t id = 0;
    if (int status = PopInt(vm, &id); status != 0) return status;
    // Whatever nonzero code the activation gives, the macro is told the argument was invalid; on
    // success rc is left alone here.
    if (NXACTIVATEVIEW(id) != 0) return ReportValueError(vm, kErrInvalidArgument);
    return 0;
}

int BuiltinQueryViewId(ValueMemory* vm, int32_t cell) {
    const WindowRecord* w = CurrentWindow();
    // Without a current window the variable is still written, with 0, so it does not keep an id
    // from an earlier query.
    SetCellInt(vm, cell, w != nullptr ? QueryWindowViewId(w) : 0);
    return 0;
}

int BuiltinSwitchWindow(ValueMemory* vm, int32_t argc, bool next) {
    int32_t options = 0;
    if (PopOptionalOptions(vm, argc, kWindowSwitchLetters, &options) != 0) {
        // A rejected option does not pass on the pop's status: rc becomes 1 for the next window
        // and 0 for the previous one, and no switch is tried.
        return SetMacroRc(vm, next ? 1 : 0);
    }
    return FinishWith(vm, SwitchWindow(next, options));
}

int BuiltinSwitchView(ValueMemory* vm, bool next) {
    return FinishWith(vm, SwitchView(next));
}

int BuiltinQuitView(ValueMemory* vm) {
    return FinishWith(vm, NXQUITVIEW());
}

int BuiltinSwitchBuffer(ValueMemory* vm, int32_t argc, bool next) {
    int32_t options = 0;
    if (int status = PopOptionalOptions(vm, argc, kBufferSwitchLetters, &options); status != 0) {
        return status;
    }
    // Tested after the options are popped, so this halt leaves none of the call's arguments on the
    // stack.
    if (!HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    return FinishWith(vm, SwitchBuffer(next, options));
}

int BuiltinDeleteBuffer(ValueMemory* vm) {
    if (!HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    DeleteBufferRecord(CurrentWindow()->current_view->buffer);
    return 0;
}

int BuiltinFreeWindowNumber(ValueMemory* vm) {
    return PushInt(vm, FindFreeWindowNumber(CurrentWindow()));
}

int BuiltinCloseWindow(ValueMemory* vm, int32_t argc) {
    for (int32_t i = 2; i < argc; ++i) PopCell(vm);  // only the result text and keep flag count
    WindowRecord* w = CurrentWindow();
    // The default when the keep flag is not given: the window's own editor_control, or 0 without a
    // window, which is refused further down.
    int32_t keep = w != nullptr ? w->editor_control : 0;
    if (argc >= 2) {
        if (int status = PopInt(vm, &keep); status != 0) return status;
    }
    std::string result;
    if (argc >= 1) {
        const lstr* text = nullptr;
        if (int status = PopOptionalString(vm, &text); status != 0) return status;
        // Copied because the popped text belongs to the stack, while the close needs it after the
        // remaining checks.
        if (text != nullptr) result.assign(text->view());
    }
    if (w == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    // Belonging to a template or a form bars a window from being closed alone, except for a combo,
    // which passes this test even inside a form.
    const bool form_part = (w->template_object != nullptr || w->form != nullptr) &&
                           w->object_type != kTypeCombo;
    // The close refuses the engine's fixed records, tab pages and the parts of a form.
    if (w->object_type == kTypeFixedEngine || w->object_type == kTypeTabPage ||
        form_part) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    return SetRcOrReport(vm, CloseFormOrWindow(result, keep));
}

int BuiltinIsWindowValid(ValueMemory* vm) {
    int32_t id = 0;
    if (int status = PopInt(vm, &id); status != 0) return status;
    return PushInt(vm, NXISWINDOWVALID(id));
}

int BuiltinLastWindowId(ValueMemory* vm) {
    return PushInt(vm, NXLASTWINDOWID());
}

int BuiltinMoveMdiWindow(ValueMemory* vm, int32_t argc) {
    for (int32_t i = 1; i < argc; ++i) PopCell(vm);
    int32_t after = 0;
    if (argc > 0) {
        if (int status = PopInt(vm, &after); status != 0) return status;
    }
    const int32_t rc = MoveMdiWindowAfter(after, 0);
    // Only a negative result matters, and any such code halts; zero or more is dropped without
    // setting rc.
    return rc < 0 ? HaltValueError(vm, rc) : 0;
}

// ---- Opcode-table handlers.

void OpActivateView(Interpreter& in) {
    // The count byte must be consumed although its value is not used, or the next fetch would read
    // it as part of the following instruction.
    in.FetchByte();
    BuiltinActivateView(in.vm);
}
void OpQueryViewId(Interpreter& in) {
    const int32_t cell = in.VariableCell(in.FetchU16());
    // Cell 0 means the operand names no usable variable, so the instruction is refused before
    // anything is written.
    if (cell == 0) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    BuiltinQueryViewId(in.vm, cell);
}
void OpPreviousWindow(Interpreter& in) {
    BuiltinSwitchWindow(in.vm, in.FetchByte(), false);
}
void OpNextWindow(Interpreter& in) {
    BuiltinSwitchWindow(in.vm, in.FetchByte(), true);
}
void OpNextView(Interpreter& in) {
    BuiltinSwitchView(in.vm, true);
}
void OpPreviousView(Interpreter& in) {
    BuiltinSwitchView(in.vm, false);
}
void OpQuitView(Interpreter& in) {
    BuiltinQuitView(in.vm);
}
void OpNextBuffer(Interpreter& in) {
    BuiltinSwitchBuffer(in.vm, in.FetchByte(), true);
}
void OpPreviousBuffer(Interpreter& in) {
    BuiltinSwitchBuffer(in.vm, in.FetchByte(), false);
}
void OpDeleteBuffer(Interpreter& in) {
    BuiltinDeleteBuffer(in.vm);
}
void OpFreeWindowNumber(Interpreter& in) {
    BuiltinFreeWindowNumber(in.vm);
}
void OpCloseWindow(Interpreter& in) {
    BuiltinCloseWindow(in.vm, in.FetchByte());
}
void OpIsWindowValid(Interpreter& in) {
    in.FetchByte();
    BuiltinIsWindowValid(in.vm);
}
void OpLastWindowId(Interpreter& in) {
    BuiltinLastWindowId(in.vm);
}
void OpMoveMdiWindow(Interpreter& in) {
    BuiltinMoveMdiWindow(in.vm, in.FetchByte());
}

}  // namespace engine
