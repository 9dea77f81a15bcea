/*
 * Answers macro queries about forms, named objects and text measurements. Each body drops surplus
 * arguments, pops the ones it reads, asks a lookup or measuring function and pushes one number.
 * InstallFormLookupBuiltins puts the five bodies into their cells, through which the interpreter
 * side reaches them.
 */
#include "desktop/objects/builtins/form_lookup_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/builtins/widest_line_builtin.h"
#include "desktop/objects/object_name_hash.h"
#include "desktop/objects/object_name_table.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/installed/form_lookup_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"

namespace desktop {

namespace {

// The longest name 425 looks up; longer names are cut.
constexpr size_t kMaxLookupName = 1024;

bool IsEditorControl(const WindowRecord* w) {
    return w->editor_control != 0;
}

// Any option besides 'E' and 'N' fits every window, including the 0 that stands for no option
// given.
bool FitsOption(const WindowRecord* w, char option) {
    if (option == 'E') return IsEditorControl(w);
    if (option == 'N') return !IsEditorControl(w);
    return true;
}

// Drops what a built-in of at most `wanted` arguments does not read.
void DropExtra(ValueMemory* vm, int32_t argc, int32_t wanted) {
    // With three arguments and two wanted, one is dropped; with fewer than wanted nothing is, and
    // each body tests argc before it pops.
    if (argc > wanted) DropArguments(vm, argc - wanted);
}

int WindowByNumber(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    DropExtra(vm, argc, 2);
    int32_t number = 0;
    if (argc >= 1) {
        if (const int status = PopInt(vm, &number); status != 0) return status;
    }
    char option = 0;
    if (argc >= 2 && PopOptionLetter(vm, &option, "EN") != 0) {
        return in.ReportMacroError(kErrInvalidArgument);
    }
    // The template number sits in the upper 16 bits: 0x00050000 looks for 5, and anything from 0
    // to 65535 gives 0, which finds no window. The unsigned cast keeps the sign out of the shift,
    // so -65536 gives 65535.
    const WindowRecord* w = FindWindowByTemplateNumber(int32_t(uint32_t(number) >> 16), option);
    return PushInt(vm, w != nullptr ? w->id : 0);
}

int ObjectByName(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    DropExtra(vm, argc, 1);
    std::string name;
    if (argc >= 1) {
        const lstr* text = nullptr;
        if (const int status = PopString(vm, &text); status != 0) return status;
        // A copy is taken because the dashes are then changed in place, which must not touch the
        // macro's own string.
        name.assign(text->view().substr(0, kMaxLookupName));
    }
    // This has to come before the hash, so that the hash and the name passed with it have the same
    // spelling.
    NormalizeNameDashes(name.data(), int32_t(name.size()));
    return PushInt(vm, FindFormObjectByName(name, HashObjectName(name), 0));
}

int TextWidth(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    DropExtra(vm, argc, 1);
    std::string text;
    if (argc >= 1) {
        const lstr* value = nullptr;
        if (const int status = PopString(vm, &value); status != 0) return status;
        text.assign(value->view());
    }
    WindowRecord* window = CurrentWindow();
    // Having no current window is not an error here; the macro gets a width of 0.
    return PushInt(vm, window != nullptr ? MeasureObjectText(window, text, 'M') : 0);
}

int LineHeight(Interpreter& in, int32_t argc) {
    DropExtra(in.vm, argc, 0);
    WindowRecord* window = CurrentWindow();
    return PushInt(in.vm, window != nullptr ? GetObjectLineHeight(window) : 0);
}

int WidestLine(Interpreter& in, int32_t argc) {
    DropExtra(in.vm, argc, 0);
    return WidestLineBuiltin(in);
}

}  // namespace

WindowRecord* FindWindowByTemplateNumber(int32_t number, char option) {
    // Zero means no template, so forms whose template_index is 0 are never matched.
    if (number == 0) return nullptr;
    // When several forms share a template number, the table order decides which one is answered.
    return FindWindowInTableOrder([&](WindowRecord* w) {
        return w->object_type == kTypeForm && w->template_index == number && FitsOption(w, option);
    });
}

void InstallFormLookupBuiltins() {
    SetFormLookupBuiltin(FormLookupBuiltin::kWindowByNumber, &WindowByNumber);
    SetFormLookupBuiltin(FormLookupBuiltin::kObjectByName, &ObjectByName);
    SetFormLookupBuiltin(FormLookupBuiltin::kTextWidth, &TextWidth);
    SetFormLookupBuiltin(FormLookupBuiltin::kLineHeight, &LineHeight);
    SetFormLookupBuiltin(FormLookupBuiltin::kWidestLine, &WidestLine);
}

}  // namespace desktop
