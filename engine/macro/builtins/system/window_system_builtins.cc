/*
 * Lets macros act on windows through WindowSystem(), mostly on the window of the current object. A
 * handler fetches the argument count where there is one, and its built-in pops the arguments into
 * cell indexes, checks the current object and the values, and then makes the call. Results travel
 * back in three ways: as a pushed value, as the macro's rc, or written into variables the caller
 * passed. Checks come before the window system call, so a halted built-in has not changed a
 * window.
 */
#include "engine/macro/builtins/system/window_system_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/system/system_value_builtins.h"
#include "engine/macro/builtins/window_system_services.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

constexpr int32_t kScaleTwips = 1;
// Orders and positions use different numbers: -1 means top for BuiltinActivateObject but bottom
// for BuiltinPlaceBehind, so these constants cannot be shared.
constexpr int32_t kOrderTop = -1;
constexpr int32_t kOrderBottom = -2;
constexpr int32_t kBehindTop = 0;
constexpr int32_t kBehindBottom = -1;
constexpr int32_t kKeepState = -1;
constexpr int32_t kBubbleArguments = 10;

// Either handle is enough. Callers rely on the null test here and pass CurrentWindow() unchecked.
bool HasWindow(const WindowRecord* w) {
    return w != nullptr && (w->frame_handle != 0 || w->client_handle != 0);
}

// A window or a form of the editor's own (not one an extension library or host program keeps).
bool IsOwnWindowOrForm(WindowRecord* w) {
    // Host children are refused first, so a form that a host keeps does not pass by its type.
    if (w == nullptr || IsHostMdiChild(w)) return false;
    return w->object_type == kTypeForm || w == MdiFrameObject();
}

bool IsMdiEditorWindow(WindowRecord* w) {
    if (w == nullptr || w->object_type != kTypeForm) return false;
    // The parent is tested for null before the comparison; otherwise a form without a parent would
    // match whenever there is no main frame.
    return IsHostMdiChild(w) || (w->parent != nullptr && w->parent == MdiFrameObject());
}

// An object id of a window argument: 0 the screen (null), else the object; false when the id
// names no object.
bool ObjectOrScreen(ValueMemory* vm, int32_t cell, WindowRecord** out) {
    int32_t id = 0;
    if (CellNumber(vm, cell, &id) != 0) return false;
    *out = id == 0 ? nullptr : GetWindowRecord(id);
    // A null result alone is ambiguous: id 0 gives null with true, an unknown id gives null with
    // false. Callers must test the return value.
    return id == 0 || *out != nullptr;
}

int32_t SetRc(ValueMemory* vm, int32_t status) {
    return SetMacroRc(vm, status);
}

}  // namespace

int BuiltinMapObjectPoint(ValueMemory* vm, int32_t argc) {
    int32_t cells[5] = {};
    bool is_variable[5] = {};
    PopArgumentCells(vm, argc, cells, 5, is_variable);
    if (argc < 3) return HaltValueError(vm, kErrInvalidArgument);
    // Five arguments have the y variable; of four, a second argument that is a variable is y
    // (objects are given as values), otherwise the fourth is the scale.
    const bool has_y = argc >= 5 || (argc == 4 && is_variable[1]);
    // The cell positions shift by one with y. With x, y, from, to the objects are cells 2 and 3
    // and the scale stays 3, meaning pixels; with x, from, to, scale they are cells 1 and 2 and
    // the scale is read from cell 3.
    const int32_t x_cell = cells[0];
    const int32_t y_cell = has_y ? cells[1] : 0;
    const int32_t from_cell = cells[has_y ? 2 : 1];
    const int32_t to_cell = cells[has_y ? 3 : 2];
    int32_t scale = 3;
    const int32_t scale_at = has_y ? 4 : 3;
    if (argc > scale_at && CellNumber(vm, cells[scale_at], &scale) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    WindowRecord* from = nullptr;
    WindowRecord* to = nullptr;
    if (!ObjectOrScreen(vm, from_cell, &from) || !ObjectOrScreen(vm, to_cell, &to)) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    int32_t x = 0, y = 0;
    // Both coordinates are read before either is written, so a halt leaves the variables as they
    // were. Without a y variable, y goes through the mapping as 0 and its result is dropped.
    if (CellNumber(vm, x_cell, &x) != 0 || (has_y && CellNumber(vm, y_cell, &y) != 0)) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    const int32_t tpp = ScreenTwipsPerPixel();
    // MapPoint works in pixels, so twips are rounded to pixels before it and converted back after
    // it. At 15 twips per pixel an x of 22 enters as 1, and a mapped x of 11 is returned as 165.
    if (scale == kScaleTwips) {
        x = TwipsToPixels(x, tpp);
        y = TwipsToPixels(y, tpp);
    }
    WindowSystem().MapPoint(from, to, &x, &y);
    if (scale == kScaleTwips) {
        x = PixelsToTwips(x, tpp);
        y = PixelsToTwips(y, tpp);
    }
    SetCellInt(vm, x_cell, x);
    if (has_y) SetCellInt(vm, y_cell, y);
    return 0;
}

int BuiltinActivateByTitle(ValueMemory* vm, int32_t argc) {
    int32_t cells[2] = {};
    PopArgumentCells(vm, argc, cells, 2);
    // Missing arguments become empty strings rather than an error, and the outcome is reported
    // through rc.
    const std::string title = argc >= 1 ? CellText(vm, cells[0]) : std::string();
    const std::string window_class = argc >= 2 ? CellText(vm, cells[1]) : std::string();
    return SetRc(vm, WindowSystem().ActivateWindowByTitle(title, window_class));
}

int BuiltinActivateObject(ValueMemory* vm, int32_t argc) {
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    WindowRecord* current = CurrentWindow();
    if (!IsOwnWindowOrForm(current)) return HaltValueError(vm, kErrNotAllowedOnObject);
    if (argc >= 1) {
        int32_t order = 0;
        if (CellNumber(vm, cells[0], &order) != 0) return HaltValueError(vm, kErrInvalidArgument);
        // With an argument the call only reorders the frame and does not activate it. An order
        // other than -1 or -2 changes nothing and still sets rc 0.
        if (order == kOrderTop || order == kOrderBottom) {
            WindowSystem().SetFrameZOrder(current, order == kOrderBottom);
        }
        return SetRc(vm, 0);
    }
    return SetRc(vm, WindowSystem().ActivateObjectWindow(current));
}

// Drops its arguments unread and reports failure through rc without halting, so a macro can test
// rc and carry on.
int BuiltinDdeUnavailable(ValueMemory* vm, int32_t argc) {
    PopArgumentCells(vm, argc, nullptr, 0);
    return SetRc(vm, kErrDdeConnect);
}

int BuiltinDdeViewUnavailable(ValueMemory* vm, int32_t argc) {
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    WindowRecord* current = CurrentWindow();
    // A current object without a view halts, although the answer for a valid call is fixed.
    if (current == nullptr || current->current_view == nullptr) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    char letter = 'P';
    LstrWork text;
    text.assign(argc >= 1 ? CellText(vm, cells[0]) : std::string());
    // A letter outside the alphabet halts, which is a harder failure than the rc set below.
    if (MatchOptionLetter(&letter, "PL", text) != 0) return HaltValueError(vm, kErrInvalidArgument);
    return SetRc(vm, kErrDdeConnect);
}

int BuiltinShowHelpBook(ValueMemory* vm, int32_t argc) {
    int32_t cells[3] = {};
    PopArgumentCells(vm, argc, cells, 3);
    const std::string book = argc >= 1 ? CellText(vm, cells[0]) : std::string();
    const std::string topic = argc >= 2 ? CellText(vm, cells[1]) : std::string();
    int32_t flags = 0;
    // The flags are optional and stay 0 when left out, but a value that is given must be readable
    // as a number.
    if (argc >= 3 && CellNumber(vm, cells[2], &flags) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    return SetRc(vm, WindowSystem().ShowHelpBook(book, topic, flags));
}

int BuiltinSysMenuItemText(ValueMemory* vm, int32_t argc) {
    int32_t cells[2] = {};
    PopArgumentCells(vm, argc, cells, 2);
    WindowRecord* current = CurrentWindow();
    // The object is checked before the arguments, so on the wrong kind of window this error wins
    // over a bad item id.
    if (!IsMdiEditorWindow(current)) return HaltValueError(vm, kErrNotAllowedOnObject);
    int32_t item = 0;
    if (argc < 2 || CellNumber(vm, cells[1], &item) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    WindowSystem().SetSysMenuItemText(current, item, CellText(vm, cells[0]));
    return SetRc(vm, 0);
}

int BuiltinFocusObjectId(ValueMemory* vm) {
    const WindowRecord* focus = WindowSystem().FocusObject();
    // Id 0 stands for no object having the focus, so the caller gets a number in either case.
    return PushInt(vm, focus != nullptr ? focus->id : 0);
}

int BuiltinHostWindowCallback(ValueMemory* vm, int32_t argc) {
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    WindowRecord* current = CurrentWindow();
    if (!HasWindow(current)) return HaltValueError(vm, kErrNotAllowedOnObject);
    int32_t value = 0;
    // A missing value is passed on as 0; only an unreadable one halts.
    if (argc >= 1 && CellNumber(vm, cells[0], &value) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    return SetRc(vm, WindowSystem().CallHostWindowCallback(current, value));
}

int BuiltinSendKey(ValueMemory* vm, int32_t argc) {
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    WindowRecord* current = CurrentWindow();
    if (!HasWindow(current)) return HaltValueError(vm, kErrNotAllowedOnObject);
    int32_t key = 0;
    if (argc < 1 || CellNumber(vm, cells[0], &key) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    WindowSystem().SendKeyToWindow(current, key);
    // Returns without setting rc, so the macro's earlier rc is not replaced here.
    return 0;
}

int BuiltinPlaceBehind(ValueMemory* vm, int32_t argc) {
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    int32_t id = 0;
    if (argc < 1 || CellNumber(vm, cells[0], &id) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    WindowRecord* behind = nullptr;
    // The two special ids are not looked up. Both leave `behind` null, and the last argument of
    // the call tells them apart: false for 0, true for -1.
    if (id != kBehindTop && id != kBehindBottom) {
        behind = GetWindowRecord(id);
        if (behind == nullptr) return HaltValueError(vm, kErrInvalidArgument);
    }
    WindowRecord* current = CurrentWindow();
    if (!HasWindow(current)) return HaltValueError(vm, kErrNotAllowedOnObject);
    WindowSystem().PlaceWindowBehind(current, behind, id == kBehindBottom);
    return 0;
}

int BuiltinBubbleHelp(ValueMemory* vm, int32_t argc) {
    int32_t cells[kBubbleArguments] = {};
    PopArgumentCells(vm, argc, cells, kBubbleArguments);
    // object, x, y, text, face, size, style, text color, background color, letter "MC".
    char letter = 'M';
    // The letter is looked at only when all ten arguments are there; with fewer, the form stays
    // 'M'.
    if (argc >= kBubbleArguments) {
        LstrWork text;
        text.assign(CellText(vm, cells[9]));
        if (MatchOptionLetter(&letter, "MC", text) != 0) {
            return HaltValueError(vm, kErrInvalidArgument);
        }
    }
    int32_t numbers[kBubbleArguments] = {};
    numbers[7] = numbers[8] = -1;  // colors not given: the bubble's own (black on light yellow)
    // Skips 3 and 4, which are texts, and 9, the letter. Numbers not given keep the values set
    // above: 0, or -1 for the two colors, which becomes 0xFFFFFFFF in the unsigned cast below.
    for (const int32_t i : {0, 1, 2, 5, 6, 7, 8}) {
        if (i < argc && CellNumber(vm, cells[i], &numbers[i]) != 0) {
            return HaltValueError(vm, kErrInvalidArgument);
        }
    }
    WindowRecord* object = GetWindowRecord(numbers[0]);
    // Only form 'M' needs an existing object; with 'C' a null object is passed on.
    if (letter == 'M' && object == nullptr) return HaltValueError(vm, kErrInvalidArgument);
    const std::string text = argc > 3 ? CellText(vm, cells[3]) : std::string();
    const std::string face = argc > 4 ? CellText(vm, cells[4]) : std::string();
    return SetRc(vm, WindowSystem().ShowBubbleHelp(letter, object, numbers[1], numbers[2], text,
                                                   face, numbers[5], numbers[6],
                                                   uint32_t(numbers[7]), uint32_t(numbers[8])));
}

int BuiltinWindowState(ValueMemory* vm, int32_t argc) {
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    // Starting from -1 makes a call without an argument the same as one that passes -1: both ask
    // for the state without changing it.
    int32_t state = kKeepState;
    if (argc >= 1 && CellNumber(vm, cells[0], &state) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    WindowRecord* current = CurrentWindow();
    // The main frame is answered from the options before the handle test, and a state argument is
    // not applied to it. The null test keeps a missing current object from matching a missing
    // frame.
    if (current != nullptr && current == MdiFrameObject()) {
        return PushInt(vm, Options().main_frame_show);
    }
    if (!HasWindow(current)) return HaltValueError(vm, kErrNotAllowedOnObject);
    if (state == kKeepState) return PushInt(vm, WindowSystem().WindowState(current));
    WindowSystem().SetWindowState(current, state);
    // Pushes the state that was asked for; the window is not read again after the change.
    return PushInt(vm, state);
}

int BuiltinTopWindowRect(ValueMemory* vm, int32_t argc) {
    int32_t cells[4] = {};
    PopArgumentCells(vm, argc, cells, 4);
    WindowRecord* current = CurrentWindow();
    if (!HasWindow(current)) return HaltValueError(vm, kErrNotAllowedOnObject);
    ScreenRect r;
    WindowSystem().TopWindowRect(current, &r);
    const int32_t values[4] = {r.x, r.y, r.width, r.height};
    // Variables are filled in the order x, y, width, height, so two arguments receive just the
    // position. Arguments beyond the fourth are ignored.
    for (int32_t i = 0; i < 4 && i < argc; ++i) SetCellInt(vm, cells[i], values[i]);
    return 0;
}

void OpMapObjectPoint(Interpreter& in) {
    BuiltinMapObjectPoint(in.vm, in.FetchByte());
}
void OpActivateByTitle(Interpreter& in) {
    BuiltinActivateByTitle(in.vm, in.FetchByte());
}
void OpActivateObject(Interpreter& in) {
    BuiltinActivateObject(in.vm, in.FetchByte());
}
void OpDdeUnavailable(Interpreter& in) {
    BuiltinDdeUnavailable(in.vm, in.FetchByte());
}
void OpDdeViewUnavailable(Interpreter& in) {
    BuiltinDdeViewUnavailable(in.vm, in.FetchByte());
}
void OpShowHelpBook(Interpreter& in) {
    BuiltinShowHelpBook(in.vm, in.FetchByte());
}
void OpSysMenuItemText(Interpreter& in) {
    BuiltinSysMenuItemText(in.vm, in.FetchByte());
}
void OpCheckBreakAndFocus(Interpreter& in) {
    // Sampled now, not at the next of every few hundred polls.
    in.break_polls = kBreakPollInterval - 1;
    // A non-zero status ends the handler before the focus events are sent. This handler and
    // OpFocusObjectId fetch no argument count, unlike the others here; adding a fetch would
    // consume a byte of the code that follows.
    if (in.CheckBreakKey() != 0) return;
    WindowSystem().SendFocusChangeEvents();
}
void OpFocusObjectId(Interpreter& in) {
    BuiltinFocusObjectId(in.vm);
}
void OpHostWindowCallback(Interpreter& in) {
    BuiltinHostWindowCallback(in.vm, in.FetchByte());
}
void OpSendKey(Interpreter& in) {
    BuiltinSendKey(in.vm, in.FetchByte());
}
void OpPlaceBehind(Interpreter& in) {
    BuiltinPlaceBehind(in.vm, in.FetchByte());
}
void OpBubbleHelp(Interpreter& in) {
    BuiltinBubbleHelp(in.vm, in.FetchByte());
}
void OpWindowState(Interpreter& in) {
    BuiltinWindowState(in.vm, in.FetchByte());
}
void OpTopWindowRect(Interpreter& in) {
    BuiltinTopWindowRect(in.vm, in.FetchByte());
}

}  // namespace engine
