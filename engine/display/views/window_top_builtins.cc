/*
 * Serves two macro built-ins on the current window's view: arguments come off the macro stack and
 * are checked, and the scrolling itself is left to the row code. CurrentTextView gives null unless
 * window, view, buffer and text store are all there, so code after its check can read through
 * them. Failures end in HaltValueError.
 */
#include "engine/display/views/window_top_builtins.h"

#include <cstdio>

#include "common/error_codes.h"
#include "engine/display/rows/view_scroll.h"
#include "engine/display/rows/window_top.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

PositionRecord* CurrentTextView() {
    WindowRecord* w = CurrentWindow();
    PositionRecord* view = w != nullptr ? w->current_view : nullptr;
    if (view == nullptr || view->buffer == nullptr || view->buffer->text == nullptr) return nullptr;
    return view;
}

}  // namespace

int MakeCursorVisibleBuiltin(ValueMemory* vm) {
    // A text box (a combo box's too) keeps its cursor in view itself, at every move.
    if (const WindowRecord* w = CurrentWindow();
        w != nullptr && (w->object_type == kTypeTextBox || w->object_type == kTypeCombo)) {
        return 0;
    }
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    if (view->buffer->hex_view) return 0;
    WindowRecord* w = CurrentWindow();
    MoveCursorOffHiddenLine(w);
    ScrollCursorIntoView(w, nullptr);
    return 0;
}

int WindowTopBuiltin(ValueMemory* vm, int32_t argc) {
    int32_t count = -1;
    bool has_count = false;
    // The last argument is on top of the stack, so the count must come off before the letter.
    if (argc >= 2) {
        if (const int status = PopInt(vm, &count); status != 0) return HaltValueError(vm, status);
        has_count = true;
    }
    char letter = 0;
    if (argc >= 1) {
        if (PopOptionLetter(vm, &letter, "UDTBSL") != 0) {
            return HaltValueError(vm, kErrInvalidArgument);
        }
    }
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    if (letter == 0) {
        // At the longest, 20 characters, a space and 11 more make 32, so the 48 bytes always hold
        // the text and n is its true length.
        char text[48];
        const int n = std::snprintf(text, sizeof text, "%lld %d",
                                    static_cast<long long>(view->top_point_offset),
                                    view->top_point_down);
        return PushBytes(vm, text, n);
    }
    // The other letters may go without a count; MoveWindowTop then gets -1, the same value as an
    // explicit count of -1.
    if ((letter == 'L' || letter == 'S') && (!has_count || count < 0)) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    if (const int status = MoveWindowTop(CurrentWindow(), letter, has_count ? count : -1);
        status != 0) {
        return HaltValueError(vm, status);
    }
    return PushBytes(vm, "", 0);
}

}  // namespace engine
