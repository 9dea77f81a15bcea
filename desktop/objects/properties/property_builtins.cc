/*
 * Runs the p-code property built-ins against the engine's value stack. The get and set bodies work
 * out which object is meant, from the current window or a handle on the stack, and leave the
 * checks and the getter or setter to the property dispatch. A body that makes another window
 * current keeps the previous id and restores it before returning, so the order is select, act,
 * restore.
 */
#include "desktop/objects/properties/property_builtins.h"

#include "common/error_codes.h"
#include "common/number_text.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/values/small_builtins.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/opcode_table.h"

namespace desktop {

namespace {

void Refuse(Interpreter& in, int32_t code) {
    in.ReportMacroError(code);
}

// The handle of built-in 85, read from the cell's text (the cell becomes that text): 0, -2088
// (reported) for text that is not an integer, or the conversion's own (reported) error.
int32_t ReadHandleText(Interpreter& in, int32_t cell, int32_t* handle) {
    const lstr* text = nullptr;
    if (const int32_t status = CellAsString(in.vm, cell, &text)) return status;
    *handle = ParseIntText(text->text(), text->len);
    // The parse signals failure through this global flag, because its result of 0 is also a good
    // number; the flag is therefore read straight after the parse.
    if (InvalidNumberFlag == 0) return 0;
    Refuse(in, kErrInvalidObjectHandle);
    return kErrInvalidObjectHandle;
}

// Runs one instruction through the opcode table (escape cells select their own pages).
void StepInstruction(Interpreter& in) {
    const uint8_t op = in.FetchByte();
    kOpcodeTable[op].handler(in);
}

// The refusal of built-in 60 for a handle that names no displayed window.
int32_t WindowHandleError(Interpreter& in, int32_t handle) {
    // Asked first, since the next test refuses every template handle: an existing template record
    // gives -2082, a template handle that names nothing gives -2088.
    if (IsExistingTemplateHandle(in, handle)) return kErrNeedsDisplayedObject;
    if (handle == 0 || IsTemplateHandle(handle) || !IsWindowIdValid(handle))
        return kErrInvalidObjectHandle;
    return 0;
}

}  // namespace

// Handle 0 with current_allowed true targets the current window without a switch; when there is
// none, the get is refused with -2088.
void GetCurrentObjectProperty(Interpreter& in, int32_t property) {
    GetPropertyByHandle(in, 0, property, true);
}

void SetCurrentObjectProperty(Interpreter& in, int32_t property) {
    WindowRecord* current = CurrentWindow();
    if (current == nullptr) {
        Refuse(in, kErrInvalidObjectHandle);
        return;
    }
    // The target must be set before the call, which checks the property's row against it.
    TargetWindowObject(current);
    SetPropertyFromStack(in, property, false);
}

void GetHandleObjectProperty(Interpreter& in, int32_t property, int32_t place) {
    int32_t handle = 0;
    int32_t cell = 0;
    if (place == 0) {
        cell = PopCell(in.vm);
    } else {
        // Place 1 is the top cell: with five cells, place 3 reads slot 3 and place 6 gives slot 0,
        // which is refused.
        const int32_t slot = in.StackTop() - place + 1;
        if (slot < 1) {
            Refuse(in, kErrInvalidObjectHandle);
            return;
        }
        cell = in.SlotCell(slot);
    }
    if (ReadHandleText(in, cell, &handle) != 0) return;
    GetPropertyByHandle(in, handle, property, false);
}

void SetHandleObjectProperty(Interpreter& in, int32_t property, int32_t keep) {
    // Brings the handle above the value, so that PopInt takes the handle and the value is left on
    // top for SetPropertyFromStack.
    BuiltinSwapTopTwo(in.vm);
    int32_t handle = 0;
    if (PopInt(in.vm, &handle) != 0) return;
    if (handle == 0) {
        Refuse(in, kErrInvalidObjectHandle);
        return;
    }
    // A template record has no window to select, so nothing needs restoring on this path.
    if (IsTemplateHandle(handle)) {
        if (TargetTemplateRecord(in, handle) == 0) SetPropertyFromStack(in, property, keep != 0);
        return;
    }
    if (!IsWindowIdValid(handle)) {
        Refuse(in, kErrInvalidObjectHandle);
        return;
    }
    WindowRecord* window = GetWindowRecord(handle);
    int32_t saved = 0;
    SelectWindowRecord(window, &saved);
    TargetWindowObject(window);
    SetPropertyFromStack(in, property, keep != 0);
    RestoreCurrentWindow(saved);
}

void RunWithObject(Interpreter& in, int32_t distance) {
    const int32_t handle_slot = in.StackTop() - distance;
    int32_t handle = 0;
    if (handle_slot < 1 || ValueToInt(in.vm, in.SlotCell(handle_slot), &handle) != 0) {
        Refuse(in, kErrInvalidObjectHandle);
        return;
    }
    if (const int32_t refusal = WindowHandleError(in, handle)) {
        Refuse(in, refusal);
        return;
    }
    int32_t saved = 0;
    SelectWindowRecord(GetWindowRecord(handle), &saved);
    // Both depths are taken before the instruction runs. A call raises frames.depth above
    // frame_depth and the loop steps on until it is back; an instruction that calls nothing ends
    // the loop after one step.
    const int32_t level_base = in.base_depth;
    const int32_t frame_depth = in.frames.depth;
    // The instruction, and when it called a procedure, everything up to that procedure's return.
    do {
        StepInstruction(in);
    } while (in.frames.depth > level_base && in.frames.depth > frame_depth);
    // Done before the halt test below, so that the previous window comes back even when the macro
    // was halted.
    RestoreCurrentWindow(saved);
    if (in.frames.depth <= level_base) return;  // the macro was halted meanwhile
    // With the handle in slot 4 and a result in slot 5, the swap puts the handle on top and the
    // pop leaves the result in slot 4. An instruction that left no result has the handle on top
    // already.
    if (in.StackTop() != handle_slot) BuiltinSwapTopTwo(in.vm);
    PopCell(in.vm);
}

}  // namespace desktop
