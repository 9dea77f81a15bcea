/*
 * Carries out the macro built-ins that allocate, free, clone, activate and start selections. An Op
 * function fetches the argument count from the instruction stream and calls its Builtin function,
 * which pops its arguments from the evaluation stack, last one first. Handles are resolved by
 * PopSelectionArgument, which the edit, query and sort built-ins share; when the count shows no
 * selection argument, the handle stays at ActiveSelection(). A result leaves as a pushed value or
 * as the macro rc, and a bad argument is reported or halts the macro.
 */
#include "engine/macro/builtins/selections/selection_builtins.h"

#include <string_view>

#include "common/chars.h"
#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

// Empty text counts as blank too, so "" and "  " both pass.
bool IsBlankText(std::string_view text) {
    for (char c : text) {
        if (!IsBlankOrTab(c)) return false;
    }
    return true;
}

// The active selection when it is left unnamed; the handle check for the others.
int NamedSelection(ValueMemory* vm, const lstr* text, bool accept_single, int32_t* handle) {
    if (text == nullptr || IsBlankText(text->view())) {
        *handle = ActiveSelection();
        return 0;
    }
    int32_t value = 0;
    int status = TextToIntChecked(vm, text, &value);
    if (status != 0) return status;
    if (value == -1) {
        *handle = ActiveSelection();
        return 0;
    }
    // A real handle is checked before `*handle` is written, so a caller's preset survives a
    // failure. Text "7" gives CheckSelectionHandle(7, accept_single), while "-1" has already been
    // answered with the active selection.
    status = CheckSelectionHandle(value, accept_single);
    if (status != 0) return ReportValueError(vm, status);
    *handle = value;
    return 0;
}

bool HasView() {
    return TextView(CurrentWindow()) != nullptr;
}

}  // namespace

int PopSelectionArgument(ValueMemory* vm, bool accept_single, int32_t* handle) {
    const lstr* text = nullptr;
    const int status = PopOptionalString(vm, &text);
    if (status != 0) return status;
    return NamedSelection(vm, text, accept_single, handle);
}

int BuiltinAllocSelection(ValueMemory* vm, int32_t argc) {
    bool single = false;
    // The mere presence of an argument asks for a single-position mark; the letter is popped only
    // to be checked.
    if (argc > 0) {
        char letter = 'B';
        if (PopOptionLetter(vm, &letter, "B") != 0) return HaltValueError(vm, kErrInvalidArgument);
        single = true;
    }
    const int32_t handle = AllocSelection(single);
    // A failed allocation is reported and its negative code is pushed as well, so the calling
    // expression still gets a value.
    if (handle < 0) ReportValueError(vm, handle);
    return PushInt(vm, handle);
}

int BuiltinFreeSelection(ValueMemory* vm, int32_t argc) {
    int32_t handle = ActiveSelection();
    if (argc > 0) {
        const int status = PopSelectionArgument(vm, true, &handle);
        if (status != 0) return status;
    }
    // The active selection is only deselected and keeps its handle; other handles are released.
    // Naming the active one by its number, by -1 or by omission takes the same path.
    if (handle == ActiveSelection()) {
        Deselect(SelectionBegin(handle));
    } else {
        ReleaseSelection(handle);
    }
    return 0;
}

int BuiltinDeselect(ValueMemory* vm, int32_t argc) {
    int32_t handle = ActiveSelection();
    if (argc > 0) {
        const int status = PopSelectionArgument(vm, true, &handle);
        if (status != 0) return status;
    }
    Deselect(SelectionBegin(handle));
    return 0;
}

int BuiltinSelect(ValueMemory* vm, int32_t argc, uint8_t type) {
    int32_t options = 0;
    int32_t handle = ActiveSelection();
    int status = 0;
    // The options are the last argument and so come off the stack first. An omitted option string
    // leaves the bits at 0, and a negative result means a letter outside the accepted set.
    if (argc >= 2) {
        const lstr* text = nullptr;
        if ((status = PopOptionalString(vm, &text)) != 0) return status;
        if (text != nullptr && (options = OptionLettersToBits(text, kSelectOptionLetters)) < 0) {
            return ReportValueError(vm, kErrInvalidArgument);
        }
    }
    if (argc >= 1 && (status = PopSelectionArgument(vm, true, &handle)) != 0) return status;
    if (!HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    return SetMacroRc(vm, SelectAtCursor(handle, type, options));
}

int BuiltinCopySelection(ValueMemory* vm, int32_t argc) {
    // Must come before the clone, so that the copy takes the marks as they stand at the cursor
    // now.
    TrackSelectionToCursor();
    int32_t handle = ActiveSelection();
    if (argc > 0) {
        const lstr* text = nullptr;
        int status = PopOptionalString(vm, &text);
        if (status != 0) return status;
        // An empty string asks for the active handle and clones nothing. An omitted argument, "-1"
        // or a string of blanks goes on to NamedSelection and clones the active selection.
        if (text != nullptr && text->len == 0) return PushInt(vm, ActiveSelection());
        // Here a refused handle also pushes its status, since the macro expects a value from this
        // built-in.
        if ((status = NamedSelection(vm, text, false, &handle)) != 0) return PushInt(vm, status);
    }
    return PushInt(vm, CloneSelection(handle));
}

int BuiltinMakeActive(ValueMemory* vm, int32_t argc) {
    int32_t handle = ActiveSelection();
    if (argc > 0) {
        // Single-position marks are refused, so one allocated with "B" cannot become the active
        // selection.
        const int status = PopSelectionArgument(vm, false, &handle);
        if (status != 0) return status;
    }
    MakeSelectionActive(handle);
    return SetMacroRc(vm, 0);
}

// The count byte has to be fetched exactly once to leave the instruction stream at the next
// opcode. The returned status is dropped, as the built-in has already delivered it through `vm`.
void OpAllocSelection(Interpreter& in) {
    BuiltinAllocSelection(in.vm, in.FetchByte());
}
void OpFreeSelection(Interpreter& in) {
    BuiltinFreeSelection(in.vm, in.FetchByte());
}
void OpDeselect(Interpreter& in) {
    BuiltinDeselect(in.vm, in.FetchByte());
}
void OpSelectBlock(Interpreter& in) {
    BuiltinSelect(in.vm, in.FetchByte(), kSelectionBlock);
}
void OpSelectChar(Interpreter& in) {
    BuiltinSelect(in.vm, in.FetchByte(), kSelectionChar);
}
void OpSelectLine(Interpreter& in) {
    BuiltinSelect(in.vm, in.FetchByte(), kSelectionLine);
}
void OpCopySelection(Interpreter& in) {
    BuiltinCopySelection(in.vm, in.FetchByte());
}
void OpMakeActive(Interpreter& in) {
    BuiltinMakeActive(in.vm, in.FetchByte());
}

}  // namespace engine
