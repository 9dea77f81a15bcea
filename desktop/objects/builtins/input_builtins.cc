/*
 * Answers macros that ask about the mouse and the last event, or wait for the next one. The
 * built-ins pop their arguments into cells first, then halt on a bad one or do their work. Mouse
 * position and last event live in the front end's input record; the two flags live here until
 * ResetInputFlags. A waited event arrives as a code and leaves as a key string, and 191 takes such
 * a string back.
 */
#include "desktop/objects/builtins/input_builtins.h"

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/object_types.h"
#include "desktop/frontend/input/event_names.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/keys/key_reading.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"

namespace desktop {

namespace {

struct InputFlags {
    int32_t mouse_moves = 0;
    int32_t pointer_mode = 0;
};
InputFlags g_flags;

// Letters of 192 by position: R 1 and C 4 no refresh first, K 2 only look, P 8 read as a key of
// a running command.
constexpr char kNextEventLetters[] = "RKCP";
constexpr int32_t kNoRefreshR = 0x1;
constexpr int32_t kPeekOnly = 0x2;
constexpr int32_t kNoRefreshC = 0x4;
constexpr int32_t kCommandKey = 0x8;

// The lowest code that takes three bytes as a key string. Decoding puts back just this bit, so
// higher ones are lost: 0x20041 returns as 0x10041.
constexpr int32_t kLongCode = 0x10000;

// A code set by hand counts as one press, and the argument of the event before it no longer
// applies.
void SetLastEvent(int32_t code) {
    LastEvent& last = FrontEndInput().last;
    last.code = code;
    last.repeat = 1;
    last.argument_valid = 0;
}

// The size goes along because a key string can hold zero bytes: code 0x100 is 00 01.
int PushText(ValueMemory* vm, const std::string& text) {
    return PushBytes(vm, text.data(), int32_t(text.size()));
}

// The optional letter of 362 and 363 ('M' or 'D'; 0 for none); false for another.
bool MouseOption(ValueMemory* vm, int32_t argc, int32_t cell, char* option) {
    *option = 0;
    if (argc < 1) return true;
    LstrWork text;
    text.assign(CellText(vm, cell));
    return MatchOptionLetter(option, "MD", text) == 0;
}

// Works out both coordinates for the current object and pushes one. Only a bad letter halts; a
// position that cannot be worked out gives 0.
int LastMouseCoordinate(Interpreter& in, int32_t argc, bool want_x) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    char option = 0;
    if (!MouseOption(vm, argc, cells[0], &option)) return HaltValueError(vm, kErrInvalidArgument);
    int32_t x = 0, y = 0;
    // A failed call may already have stored the screen position, so both are cleared.
    if (!LastMousePosition(0, option, &x, &y)) x = y = 0;
    return PushInt(vm, want_x ? x : y);
}

// The flag built-ins: a value of 0 or more sets the flag first; the value is the flag.
int FlagBuiltin(Interpreter& in, int32_t argc, int32_t* flag) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    // With no argument the value stays negative, so the call only asks.
    int32_t value = -1;
    if (argc >= 1 && CellNumber(vm, cells[0], &value) != 0) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    if (value >= 0) *flag = value;
    return PushInt(vm, *flag);
}

// The next event's code (0 when none came, or when only looking found none); -1 after a break.
int32_t ReadNextEvent(Interpreter& in, int32_t bits) {
    const bool mouse_moves = g_flags.mouse_moves != 0;
    // Looking makes a single pass and takes no account of P.
    if (bits & kPeekOnly) return WaitForKeyEvent(true, mouse_moves);
    for (;;) {
        const int32_t code = ReadKeyEvent(bits & kCommandKey, mouse_moves);
        // Tested before the code, so a break wins over an event read in the same pass.
        if (in.CheckBreakKey() != 0) return -1;
        if (code == kNoMoreInput) return 0;
        // A read that yields 0 brought nothing for the macro, so the wait goes on.
        if (code != 0) return code;
    }
}

void PutInputSlots(ApiTableEntry* table) {
    NX_PUT(table, NXMOUQLASTX, &NXMOUQLASTX);
    NX_PUT(table, NXMOUQLASTY, &NXMOUQLASTY);
    NX_PUT(table, NXQLASTEVENT, &NXQLASTEVENT);
}

}  // namespace

// For example 0x41 gives the byte 41, 0x3B00 gives 00 3B, and 0x10170, if its key has no
// character, gives 70 70 01.
std::string EventCodeToKeyString(int32_t code) {
    std::string text;
    if (code == 0) return text;
    if (code < 0x100) {
        text += char(code);
    } else if (code < kLongCode) {
        text += char(code & 0xFF);
        text += char((code >> 8) & 0xFF);
    } else {
        const int32_t character = EventCodeToChar(code);
        text += char(character != 0 ? character & 0xFF : code & 0xFF);
        text += char(code & 0xFF);
        text += char((code >> 8) & 0xFF);
    }
    return text;
}

// The first of three bytes is skipped, since it only repeats what the other two identify: 70 70 01
// gives 0x10000 | 0x70 | 0x100 = 0x10170.
int32_t KeyStringToEventCode(std::string_view text) {
    // Through uint8_t, because a plain char may be signed and a byte such as E9 would then fill
    // the high bits of the code.
    const auto byte = [&](size_t i) { return int32_t(uint8_t(text[i])); };
    switch (text.size()) {
        case 0: return 0;
        case 1: return byte(0);
        case 2: return byte(0) | byte(1) << 8;
        default: return kLongCode | byte(1) | byte(2) << 8;
    }
}

// The front end's mouse_reports_wanted is separate and keeps its value.
void ResetInputFlags() {
    g_flags = {};
}

// Starts from the screen position of the click record and moves it into the object's own
// coordinates. The outputs are written before the checks, so after false they must not be used.
bool LastMousePosition(int32_t window_id, char option, int32_t* x, int32_t* y) {
    const ClickRecord& click = FrontEndInput().click;
    *x = click.x;
    *y = click.y;
    // The screen position needs no object, so here even a bad id succeeds.
    if (option == 'D') return true;
    WindowRecord* object = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (object == nullptr) return false;
    if (object->client_handle != 0) {
        TopDownPoint p{*x, *y};
        if (!MapPointsTopDown(winsys::kDesktop, object->client_handle, &p, 1)) return false;
        *x = p.x;
        *y = p.y;
    } else {
        // A windowless object has no handle to map through, so its corner is subtracted: x 300
        // with a left edge of 250 gives 50.
        TopDownRect rect;
        if (!GetObjectRect(object, &rect, false, nullptr)) return false;
        *x -= rect.left;
        *y -= rect.top;
    }
    // Comes last, so that the distance inside the object is scaled and not the screen position.
    if (option == 'M') {
        const int32_t mode = int32_t(GetPropertyField(object->property_words, kPropScaleMode));
        PixelsToTwips(mode, x, y);
    }
    return true;
}

// A result of 0 can mean failure or a true 0. The letter is not checked: one other than D or M
// gives pixels within the object.
int NXMOUQLASTX(int window_id, char option) {
    int32_t x = 0, y = 0;
    return LastMousePosition(window_id, option, &x, &y) ? x : 0;
}

int NXMOUQLASTY(int window_id, char option) {
    int32_t x = 0, y = 0;
    return LastMousePosition(window_id, option, &x, &y) ? y : 0;
}

int NXQLASTEVENT(int, int code) {
    if (code != -1) SetLastEvent(code);
    return FrontEndInput().last.code;
}

void RegisterInputApiSlots() {
    AddApiSlotFiller(PutInputSlots);
}

int LastMouseXBuiltin(Interpreter& in, int32_t argc) {
    return LastMouseCoordinate(in, argc, true);
}

int LastMouseYBuiltin(Interpreter& in, int32_t argc) {
    return LastMouseCoordinate(in, argc, false);
}

int SetPointerPositionBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[2] = {};
    PopArgumentCells(vm, argc, cells, 2);
    int32_t x = 0, y = 0;
    if (argc < 2 || CellNumber(vm, cells[0], &x) != 0 || CellNumber(vm, cells[1], &y) != 0) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    SetPointerPosTopDown(x, y);
    return 0;
}

int PointerPositionBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[2] = {};
    bool is_variable[2] = {};
    PopArgumentCells(vm, argc, cells, 2, is_variable);
    // The results go back through the arguments, so both must be variables; the test comes before
    // either is written.
    if (argc < 2 || !is_variable[0] || !is_variable[1]) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    int32_t x = 0, y = 0;
    GetPointerPos(&x, &y);
    SetCellInt(vm, cells[0], x);
    SetCellInt(vm, cells[1], y);
    return 0;
}

// The arguments have no effect but are still checked: the first four must be numbers, and an image
// as current object halts the macro.
int IgnoredIntegersBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[4] = {};
    PopArgumentCells(vm, argc, cells, 4);
    const WindowRecord* current = CurrentWindow();
    if (current != nullptr && BlockObjectType(current->property_words) == kTypeImage) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    for (int32_t i = 0; i < argc && i < 4; ++i) {
        int32_t value = 0;
        if (CellNumber(vm, cells[i], &value) != 0) {
            return HaltValueError(vm, kErrInvalidNumberArgument);
        }
    }
    return 0;
}

// The flag is also the front end's "mouse reports wanted" switch: while it is set, a macro
// waiting for an event receives the mouse's moves and button releases (a drag followed by the
// macro). The front end clears its switch at the next mouse message outside a wait.
int MouseMoveFlagBuiltin(Interpreter& in, int32_t argc) {
    const int rc = FlagBuiltin(in, argc, &g_flags.mouse_moves);
    // Also written when the call only asks, which turns the switch on again if the front end has
    // cleared it while the flag is set.
    FrontEndInput().mouse_reports_wanted = g_flags.mouse_moves != 0;
    return rc;
}

int PointerModeFlagBuiltin(Interpreter& in, int32_t argc) {
    return FlagBuiltin(in, argc, &g_flags.pointer_mode);
}

int NextEventBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    int32_t bits = 0;
    if (argc >= 1) {
        LstrWork text;
        text.assign(TrimBlanks(CellText(vm, cells[0])));
        bits = OptionLettersToBits(text, kNextEventLetters);
        if (bits < 0) return HaltValueError(vm, kErrInvalidArgument);
    }
    in.break_polls = kBreakPollInterval - 1;  // the break key is sampled now
    if (in.CheckBreakKey() != 0) return 0;
    // By id: the object may be destroyed while the macro waits.
    const int32_t remembered = CurrentWindow() != nullptr ? CurrentWindow()->id : 0;
    if ((bits & (kNoRefreshR | kNoRefreshC)) == 0) Ui().RefreshScreen();
    const int32_t code = ReadNextEvent(in, bits);
    // After a break nothing is pushed.
    if (code < 0) return 0;
    // Events handled during the wait may have made another object current. The remembered one is
    // restored if it still exists; otherwise the current one stays.
    WindowRecord* before = IsWindowIdValid(remembered) ? GetWindowRecord(remembered) : nullptr;
    if (before != nullptr && before != CurrentWindow()) SetCurrentWindow(before);
    return PushText(vm, EventCodeToKeyString(code));
}

int LastEventBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    // The answer is encoded anew from the stored code, so it can differ from the text given: the
    // bytes 41 00 set 0x41 and come back as 41 alone.
    if (argc >= 1) SetLastEvent(KeyStringToEventCode(CellText(vm, cells[0])));
    return PushText(vm, EventCodeToKeyString(FrontEndInput().last.code));
}

}  // namespace desktop
