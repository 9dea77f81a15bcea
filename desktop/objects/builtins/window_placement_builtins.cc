/*
 * Answers macros and extension libraries that ask about or change window placement. Each built-in
 * first takes its arguments off the interpreter's stack, then checks them. The screen metrics push
 * one number, while the rectangle query writes its answers into the variables the macro passed.
 * Both ways of moving a window, the macro built-in and the exported NXMOVEWINDOW, check their own
 * arguments and then meet in MoveObjectWindow, which keeps the window's group, its saved rectangle
 * and an embedding host in step with the move.
 */
#include "desktop/objects/builtins/window_placement_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/object_types.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/objects/forms/embedded_forms.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_call.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"

namespace desktop {

namespace {

constexpr int32_t kSavedRectFirst = 133;  // window values 133-136: x, y, width, height
// Four rectangle values, the option letter and two icon coordinates. Arguments beyond the seventh
// are not looked at.
constexpr int32_t kMaxRectArguments = 7;

bool IsApiHosted(const WindowRecord* object) {
    return object->api_host != nullptr;
}

// A form hosted through the API that is minimized or maximized.
bool IsHostedFormOutOfNormalState(const WindowRecord* object) {
    // A window_state of 0 counts as normal just as 'N' does, so such a form can still be moved
    // with 'C'.
    return object->object_type == kTypeForm && IsApiHosted(object) &&
           object->window_state != 0 && object->window_state != 'N';
}

bool RemembersItsRectangle(const WindowRecord* object) {
    const bool parentless_control = object->editor_control != 0 && object->parent == nullptr;
    return !parentless_control && !IsApiHosted(object);
}

// The option letter of a cell ("CN" or "CNR"): 'C' when absent; false for another letter.
bool OptionOf(ValueMemory* vm, bool given, int32_t cell, const char* alphabet, char* option) {
    *option = 'C';
    // The cell is read only when the argument was given, because the caller's array holds no
    // argument at that index otherwise.
    if (!given) return true;
    LstrWork text;
    text.assign(CellText(vm, cell));
    return MatchOptionLetter(option, alphabet, text) == 0;
}

// The arguments come off before the value goes on, so the result takes their place on the stack
// however many the macro passed.
int PushMetric(Interpreter& in, int32_t argc, int32_t value) {
    PopArgumentCells(in.vm, argc, nullptr, 0);
    return PushInt(in.vm, value);
}

void PutMoveWindowSlot(ApiTableEntry* table) {
    NX_PUT(table, NXMOVEWINDOW, &NXMOVEWINDOW);
}

}  // namespace

int32_t MoveObjectWindow(WindowRecord* object, const int32_t rect[4], char option) {
    if (IsHostedFormOutOfNormalState(object) && option != 'N') return kErrInvalidArgument;
    // Group and embedded slot are both read before the rectangle is set and used after it, so the
    // later steps work with the state from before the move.
    const int32_t group = GetHostWindowGroup(object);
    const int32_t embedded_slot = object->object_type == kTypeForm ? object->embedded_slot : 0;
    const int32_t result = SetObjectRect(object, rect, option);
    if (RemembersItsRectangle(object)) {
        // The normal rectangle is read back instead of copied from rect: with 'C' on a maximized
        // window the two need not be the same. This also happens when the set was refused, so the
        // values follow what the window reports.
        int32_t normal[4] = {};
        GetObjectPosition(object, normal, 'N');
        for (int32_t i = 0; i < 4; ++i) SetWindowSavedRect(object, kSavedRectFirst + i, normal[i]);
    }
    SetHostWindowGroup(object, group);
    if (embedded_slot != 0 && object->parent != nullptr) {
        // The callback is optional; without one the host is simply not told.
        if (auto changed = CurrentEmbeddedFormHost().slot_changed) {
            changed(object->parent, embedded_slot, 'S');
        }
    }
    return result;
}

int NXMOVEWINDOW(int window_id, int x, int y, int width, int height, char option, int) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    // The checks run in order: the window first, then the letter, so a bad id together with a bad
    // letter answers with the handle error. Lower case is folded before the test: 'n' (110) - 'a'
    // (97) + 'A' (65) gives 78, 'N'.
    char letter = option == 0 ? 'C' : option;
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    if (letter != 'C' && letter != 'N') return kErrInvalidArgument;
    const int32_t rect[4] = {x, y, width, height};
    return MoveObjectWindow(call.window(), rect, letter);
}

int TwipsPerPixelXBuiltin(Interpreter& in, int32_t argc) {
    return PushMetric(in, argc, TwipsPerPixelX());
}

int TwipsPerPixelYBuiltin(Interpreter& in, int32_t argc) {
    return PushMetric(in, argc, TwipsPerPixelY());
}

int FontResolutionBuiltin(Interpreter& in, int32_t argc) {
    return PushMetric(in, argc, g_screen_metrics.fontResX);
}

int ScreenHeightBuiltin(Interpreter& in, int32_t argc) {
    int32_t width = 0, height = 0;
    GetScreenSize(&width, &height);
    return PushMetric(in, argc, height);
}

int ScreenWidthBuiltin(Interpreter& in, int32_t argc) {
    int32_t width = 0, height = 0;
    GetScreenSize(&width, &height);
    return PushMetric(in, argc, width);
}

int ObjectRectangleBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[kMaxRectArguments] = {};
    bool is_variable[kMaxRectArguments] = {};
    // is_variable records which arguments can be written to, since the results go back through the
    // cells and nothing is pushed.
    PopArgumentCells(vm, argc, cells, kMaxRectArguments, is_variable);
    if (argc < 4) return HaltValueError(vm, kErrInvalidArgument);
    char option = 'C';
    if (!OptionOf(vm, argc >= 5, cells[4], "CNR", &option)) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    WindowRecord* object = CurrentWindow();
    if (object == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    int32_t rect[4] = {};
    GetObjectPosition(object, rect, option == 'C' ? 'C' : 'N');
    for (int32_t i = 0; i < 4; ++i) {
        // A constant in place of a variable is skipped without an error, so a macro can ask for
        // the height alone.
        if (is_variable[i]) SetCellInt(vm, cells[i], rect[i]);
    }
    // Arguments count by position: the icon's x is the sixth, so a macro that wants it has to give
    // the option letter as well.
    if (argc >= 6) {
        int32_t icon_x = -1, icon_y = -1;
        GetObjectIconPosition(object, &icon_x, &icon_y);
        if (is_variable[5]) SetCellInt(vm, cells[5], icon_x);
        if (argc >= 7 && is_variable[6]) SetCellInt(vm, cells[6], icon_y);
    }
    return 0;
}

int MoveObjectBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[kMaxRectArguments] = {};
    PopArgumentCells(vm, argc, cells, kMaxRectArguments);
    if (argc < 4) return HaltValueError(vm, kErrInvalidArgument);
    int32_t values[kMaxRectArguments] = {};
    // Every number is converted before the object is touched, so a bad seventh argument leaves
    // both window and icon where they were.
    for (int32_t i = 0; i < argc && i < kMaxRectArguments; ++i) {
        // Index 4 is the option letter, which is text; OptionOf reads it below.
        if (i == 4) continue;
        if (CellNumber(vm, cells[i], &values[i]) != 0) {
            return HaltValueError(vm, kErrInvalidNumberArgument);
        }
    }
    char option = 'C';
    if (!OptionOf(vm, argc >= 5, cells[4], "CN", &option)) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    WindowRecord* object = CurrentWindow();
    if (object == nullptr || IsCommandLineObject(object)) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    if (argc >= 6) {
        // The present icon position is read first because with six arguments only x is new and y
        // has to keep its value.
        int32_t icon_x = -1, icon_y = -1;
        GetObjectIconPosition(object, &icon_x, &icon_y);
        SetObjectIconPosition(object, values[5], argc >= 7 ? values[6] : icon_y);
    }
    const int32_t rect[4] = {values[0], values[1], values[2], values[3]};
    const int32_t result = MoveObjectWindow(object, rect, option);
    SetRcOrReport(vm, result);
    return 0;
}

void RegisterMoveWindowApiSlot() {
    AddApiSlotFiller(PutMoveWindowSlot);
}

}  // namespace desktop
