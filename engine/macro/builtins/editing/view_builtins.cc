/*
 * Moves the cursor of the current view, converts positions to and from macro values, and answers
 * queries on text colours and double-byte characters. The handlers at the end read the
 * instruction's count byte, if it has one, and call a built-in that pops its arguments, checks for
 * a view where one is needed and calls the editing layer. Offsets have 64 bits but stack integers
 * only 32, so large ones travel as decimal text, which ReadWord turns back into numbers. Results
 * leave as a pushed value, through rc, or as an error.
 */
#include "engine/macro/builtins/editing/view_builtins.h"

#include <charconv>
#include <string>
#include <string_view>

#include "common/chars.h"
#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/line_marks.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_call.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// The current view, or null after halting with -2073.
PositionRecord* ViewOrHalt(ValueMemory* vm) {
    PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr) HaltValueError(vm, kErrNotAllowedOnObject);
    return view;
}

// A number past 32 bits goes on the stack as decimal text.
int PushOffset(ValueMemory* vm, int64_t value) {
    if (value >= INT32_MIN && value <= INT32_MAX) return PushInt(vm, int32_t(value));
    const std::string text = std::to_string(value);
    return PushBytes(vm, text.data(), int32_t(text.size()));
}

// Unlike PushOffset this gives text for small numbers too, so the kind of value does not depend on
// its size.
int PushDecimal(ValueMemory* vm, int64_t value) {
    const std::string text = std::to_string(value);
    return PushBytes(vm, text.data(), int32_t(text.size()));
}

// One decimal word of a point text; false when it is no number.
bool ReadWord(std::string_view* rest, int64_t* value) {
    // Takes the next word off `rest`, which is left just behind it, so calls can follow one
    // another: "1200 3" gives 1200, then 3.
    size_t b = 0;
    while (b < rest->size() && IsBlankOrTab((*rest)[b])) ++b;
    size_t e = b;
    while (e < rest->size() && !IsBlankOrTab((*rest)[e])) ++e;
    const std::string_view word = rest->substr(b, e - b);
    *rest = rest->substr(e);
    const char* first = word.data();
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over here.
    if (!word.empty() && word.front() == '+') ++first;
    const auto [end, error] = std::from_chars(first, word.data() + word.size(), *value);
    // The whole word must be used up: "12x" fails, and so do an empty word, a lone "+" and a
    // number past 64 bits.
    return !word.empty() && error == std::errc() && end == word.data() + word.size();
}

bool OnlyBlanks(std::string_view text) {
    for (char c : text) {
        if (!IsBlankOrTab(c)) return false;
    }
    return true;
}

// Pops the stack and takes an integer argument off it.
int PopArgument(ValueMemory* vm, int32_t* out) {
    return PopInt(vm, out);
}

}  // namespace

int BuiltinTopOfBuffer(ValueMemory* vm) {
    if (ViewOrHalt(vm) == nullptr) return kErrNotAllowedOnObject;
    return NXTOP();
}

int BuiltinBottomOfBuffer(ValueMemory* vm) {
    if (ViewOrHalt(vm) == nullptr) return kErrNotAllowedOnObject;
    const int rc = NXBOTTOM();
    // A failure becomes a macro error; success pushes nothing.
    return rc < 0 ? ReportValueError(vm, rc) : 0;
}

int BuiltinPage(ValueMemory* vm, bool down) {
    if (ViewOrHalt(vm) == nullptr) return kErrNotAllowedOnObject;
    WindowRecord* window = CurrentWindow();
    // The page move is passed as a callable so that it runs under MoveKeepingShownColumn. Its
    // status goes to rc, not onto the stack.
    return SetMacroRc(vm, MoveKeepingShownColumn(window->current_view, [&] {
                          return PageMove(window, down ? LineStep::kNext : LineStep::kPrevious);
                      }));
}

int BuiltinQueryPoint(ValueMemory* vm, int32_t argc) {
    char letter = 'P';
    if (argc > 0 && PopOptionLetter(vm, &letter, "SPL") != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    PositionRecord* view = ViewOrHalt(vm);
    if (view == nullptr) return kErrNotAllowedOnObject;
    // S is answered straight from the view; P and L go through NXQPOINT, which can fail and halt
    // the macro.
    if (letter == 'S') return PushOffset(vm, QueryOffset(view));
    int64_t offset = 0;
    int32_t down = 0;
    const int rc = NXQPOINT(0, &offset, &down, letter);
    if (rc < 0) return HaltValueError(vm, rc);
    // A row count is added only for P and only when it is not 0, as in "1200 3". BuiltinGotoPoint
    // reads both forms and takes a missing count as 0.
    if (letter == 'L' || down == 0) return PushOffset(vm, offset);
    const std::string text = std::to_string(offset) + " " + std::to_string(down);
    return PushBytes(vm, text.data(), int32_t(text.size()));
}

int BuiltinGotoPoint(ValueMemory* vm, int32_t argc) {
    // -1 stands for a second argument that was left off.
    int32_t line = -1;
    int status = 0;
    // The second argument lies on top of the stack, so it comes off before the point text.
    if (argc >= 2 && (status = PopArgument(vm, &line)) != 0) return status;
    const lstr* text = nullptr;
    if ((status = PopString(vm, &text)) != 0) return status;
    std::string_view rest = text->view();
    int64_t offset = 0;
    int64_t down = 0;
    if (!ReadWord(&rest, &offset)) return HaltValueError(vm, kErrInvalidNumberArgument);
    // A blank rest leaves `down` at 0. The range is tested while the value still has 64 bits,
    // because the call below narrows it to int32_t.
    if (!OnlyBlanks(rest) && (!ReadWord(&rest, &down) || down < 0 || down > INT32_MAX)) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    if (ViewOrHalt(vm) == nullptr) return kErrNotAllowedOnObject;
    return SetMacroRc(vm, GotoPointAndColumn(CurrentWindow(), offset, int32_t(down), line));
}

int BuiltinQueryRealOffset(ValueMemory* vm) {
    if (ViewOrHalt(vm) == nullptr) return kErrNotAllowedOnObject;
    return PushDecimal(vm, NXQROFFSET(0));
}

int BuiltinGotoRealOffset(ValueMemory* vm) {
    const lstr* text = nullptr;
    int status = PopString(vm, &text);
    if (status != 0) return status;
    std::string_view rest = text->view();
    int64_t offset = 0;
    // Exactly one number is allowed here: "1200 3" is a point with a row count, and halts.
    if (!ReadWord(&rest, &offset) || !OnlyBlanks(rest)) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    if (ViewOrHalt(vm) == nullptr) return kErrNotAllowedOnObject;
    // The status is pushed, whereas BuiltinGotoPoint puts its own in rc.
    return PushInt(vm, NXGOTOROFFSET(0, offset));
}

int BuiltinNumberAllOldLines(ValueMemory* vm) {
    if (ViewOrHalt(vm) == nullptr) return kErrNotAllowedOnObject;
    NXSETALLOLDLINENUMBERS(0);
    return 0;
}

int BuiltinGotoOldLine(ValueMemory* vm, int32_t argc) {
    if (argc >= 3) {
        for (int32_t i = 2; i < argc; ++i) PopCell(vm);  // arguments past the second are dropped
    }
    int32_t number = 0;
    // Once the extras are gone the number is on top, whether one or two arguments were written.
    int status = PopArgument(vm, &number);
    if (status != 0) return status;
    if (argc >= 2) PopCell(vm);  // with two, the second is the number
    if (ViewOrHalt(vm) == nullptr) return kErrNotAllowedOnObject;
    NXGOTOOLDLINENUMBER(0, number);
    return 0;
}

int BuiltinSetTextColor(ValueMemory* vm) {
    int32_t count = 0;
    int32_t color = 0;
    // The count was written after the colour, so it is popped first.
    int status = PopArgument(vm, &count);
    if (status == 0) status = PopArgument(vm, &color);
    if (status != 0) return status;
    if (count < 0) return HaltValueError(vm, kErrInvalidArgument);
    PositionRecord* view = ViewOrHalt(vm);
    if (view == nullptr) return kErrNotAllowedOnObject;
    // Only the low 8 bits of the colour are kept, so 300 becomes 44.
    const uint8_t value = uint8_t(color);
    // One colour byte is passed whatever the count, and the count goes with its sign reversed: a
    // count of 5 is sent as -5. Negative counts were refused above, so the sign cannot flip the
    // other way.
    const int rc = SetCursorTextColors(view, &value, -int64_t(count));
    return rc < 0 ? ReportValueError(vm, rc) : 0;
}

int BuiltinTextColorAtCursor(ValueMemory* vm) {
    PositionRecord* view = ViewOrHalt(vm);
    if (view == nullptr) return kErrNotAllowedOnObject;
    return PushInt(vm, CursorTextColor(view));
}

int BuiltinAllocColor(ValueMemory* vm) {
    // A current view is required even though the user-interface call does not take it;
    // BuiltinFreeColor keeps the same rule.
    if (ViewOrHalt(vm) == nullptr) return kErrNotAllowedOnObject;
    return PushInt(vm, Ui().AllocColorIndex());
}

int BuiltinFreeColor(ValueMemory* vm) {
    int32_t index = 0;
    const int status = PopArgument(vm, &index);
    if (status != 0) return status;
    if (ViewOrHalt(vm) == nullptr) return kErrNotAllowedOnObject;
    Ui().FreeColorIndex(index);
    return 0;
}

int BuiltinDoubleByteActive(ValueMemory* vm) {
    // Needs no view, and reduces the flag to 0 or 1.
    return PushInt(vm, DbcsActive != 0 ? 1 : 0);
}

int BuiltinLeadByte(ValueMemory* vm) {
    const lstr* text = nullptr;
    const int status = PopString(vm, &text);
    if (status != 0) return status;
    // This turns away the empty string too, so there is a first byte to read below.
    if (text->len != 1) return HaltValueError(vm, kErrInvalidArgument);
    // Without the cast a byte such as 0x81 would be negative where char is signed, and would index
    // before the table.
    return PushInt(vm, LeadByteTable[uint8_t(text->text()[0])]);
}

// ---- Opcode-table handlers.

void OpTopOfBuffer(Interpreter& in) {
    BuiltinTopOfBuffer(in.vm);
}
void OpBottomOfBuffer(Interpreter& in) {
    BuiltinBottomOfBuffer(in.vm);
}
void OpPageDown(Interpreter& in) {
    BuiltinPage(in.vm, true);
}
void OpPageUp(Interpreter& in) {
    BuiltinPage(in.vm, false);
}
void OpQueryPoint(Interpreter& in) {
    BuiltinQueryPoint(in.vm, in.FetchByte());
}
void OpGotoPoint(Interpreter& in) {
    BuiltinGotoPoint(in.vm, in.FetchByte());
}
void OpQueryRealOffset(Interpreter& in) {
    BuiltinQueryRealOffset(in.vm);
}
void OpGotoRealOffset(Interpreter& in) {
    // The count byte must be read even though its value is not used, or it would be taken for the
    // next opcode. The same holds for the other handlers that discard it.
    in.FetchByte();
    BuiltinGotoRealOffset(in.vm);
}
void OpNumberAllOldLines(Interpreter& in) {
    BuiltinNumberAllOldLines(in.vm);
}
void OpGotoOldLine(Interpreter& in) {
    BuiltinGotoOldLine(in.vm, in.FetchByte());
}
void OpSetTextColor(Interpreter& in) {
    in.FetchByte();
    BuiltinSetTextColor(in.vm);
}
void OpTextColorAtCursor(Interpreter& in) {
    BuiltinTextColorAtCursor(in.vm);
}
void OpAllocColor(Interpreter& in) {
    BuiltinAllocColor(in.vm);
}
void OpFreeColor(Interpreter& in) {
    in.FetchByte();
    BuiltinFreeColor(in.vm);
}
void OpDoubleByteActive(Interpreter& in) {
    BuiltinDoubleByteActive(in.vm);
}
void OpLeadByte(Interpreter& in) {
    in.FetchByte();
    BuiltinLeadByte(in.vm);
}

}  // namespace engine
