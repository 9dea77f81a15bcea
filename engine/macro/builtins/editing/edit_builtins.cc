/*
 * Runs the macro built-ins that move the cursor and read or change text in the current window's
 * view. The Op functions fetch operands from the code stream and hand over to Builtin functions,
 * which pop their arguments, last first, before looking for a view and calling the editing
 * functions. Depending on the built-in, the outcome goes back through SetMacroRc, as a pushed
 * value or in a variable.
 */
#include "engine/macro/builtins/editing/edit_builtins.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/cursor/text_at_cursor.h"
#include "engine/editing/cursor/text_insertion.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_call.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/storage/line_reading.h"

namespace engine {

namespace {

// Raises the error itself when the window shows no view, so callers just return
// kErrNotAllowedOnObject and need not report it a second time.
bool HasView(ValueMemory* vm) {
    if (TextView(CurrentWindow()) != nullptr) return true;
    HaltValueError(vm, kErrNotAllowedOnObject);
    return false;
}

// An optional count: an empty value gives the default.
int PopCount(ValueMemory* vm, int32_t fallback, int32_t* count) {
    const lstr* text = nullptr;
    const int status = PopOptionalString(vm, &text);
    if (status != 0) return status;
    if (text == nullptr) {
        *count = fallback;
        return 0;
    }
    return NumberTextToInt(vm, text, count);
}

// Drops the arguments after the first `used` ones.
void DropExtra(ValueMemory* vm, int32_t argc, int32_t used) {
    // The extras are on top of the stack, so this comes before the other pops: argc 4 with used 2
    // pops two cells.
    for (int32_t i = used; i < argc; ++i) PopCell(vm);
}

// Without an argument the fallback stands and nothing is popped. Only kErrInvalidArgument is
// raised here; other statuses go back to the caller as PopOptionLetter gave them.
int PopLetter(ValueMemory* vm, int32_t argc, char fallback, const char* alphabet, char* letter) {
    *letter = fallback;
    if (argc < 1) return 0;
    const int status = PopOptionLetter(vm, letter, alphabet);
    if (status == kErrInvalidArgument) return HaltValueError(vm, kErrInvalidArgument);
    return status;
}

}  // namespace

int BuiltinCursorVertical(ValueMemory* vm, int32_t argc, bool down) {
    DropExtra(vm, argc, 1);
    int32_t count = 1;
    if (argc >= 1) {
        const int status = PopCount(vm, 1, &count);
        if (status != 0) return status;
    }
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    return SetMacroRc(vm, down ? NXDOWN(count) : NXUP(count));
}

// The operation is a plain function pointer, so a lambda passed here must not capture anything;
// the tab-stop functions therefore write their direction into the lambda's body.
int BuiltinCursorInLine(ValueMemory* vm, int (*operation)()) {
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    return SetMacroRc(vm, operation());
}

int BuiltinInsertLine(ValueMemory* vm) {
    const lstr* text = nullptr;
    const int status = PopString(vm, &text);
    if (status != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    // The text still lies in the popped cell, which keeps its value until the next push, so
    // nothing may be pushed before this call.
    return SetMacroRc(vm, InsertLineAfterCursor(text->text(), text->len));
}

int BuiltinGetLine(ValueMemory* vm, int32_t variable) {
    const PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    // Cell 0 means the operand led to no variable, so there is nowhere to put the line.
    if (variable == 0) return HaltValueError(vm, kErrIllegalOpcode);
    // The line is read once, straight into the variable (the storage's bytes stay put while
    // the value memory copies them).
    const uint8_t* text = nullptr;
    const int64_t length = GetLineText(TextCache(), &text, false, LineOf(*view), StoreOf(view));
    // A negative length is an error code. It is tested first, while the value still has 64 bits.
    if (length < 0) return ReportValueError(vm, int32_t(length));
    // A cell's length has 32 bits, so a longer line is refused instead of being narrowed to a
    // wrong length.
    if (length > INT32_MAX - 1) return ReportValueError(vm, kErrInterpreterOutOfMemory);
    return SetCellBytes(vm, variable, reinterpret_cast<const char*>(text), int32_t(length));
}

int BuiltinDeleteLine(ValueMemory* vm) {
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    return SetMacroRc(vm, NXDELETELINE());
}

int BuiltinReplaceLine(ValueMemory* vm) {
    const lstr* text = nullptr;
    const int status = PopString(vm, &text);
    if (status != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    return SetMacroRc(vm, NXREPLACELINE(text->text(), text->len));
}

int BuiltinGetText(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 2);
    // An offset left off and an empty one both end up as INT32_MAX, so NXGETTEXT sees no
    // difference between them.
    int32_t offset = INT32_MAX;
    int32_t count = 1;
    int status = 0;
    if (argc >= 2 && (status = PopCount(vm, INT32_MAX, &offset)) != 0) return status;
    if (argc >= 1 && (status = PopCount(vm, 1, &count)) != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    // A negative count would become a huge size_t in the next line; -5 is taken as 0 and gives a
    // buffer of one byte.
    count = std::max(count, 0);
    // The extra byte leaves room for a terminator. The count is widened before the addition, so
    // INT32_MAX + 1 does not overflow.
    std::string text(size_t(count) + 1, '\0');
    const int copied = NXGETTEXT(0, count, offset, text.data());
    if (copied < 0) {
        // The empty value pushed after the report keeps a result on the stack for the expression
        // that called the built-in.
        ReportValueError(vm, copied);
        return PushEmpty(vm);
    }
    // Only the bytes copied are pushed, so a short result does not bring the buffer's zero bytes
    // along.
    return PushBytes(vm, text.data(), copied);
}

int BuiltinLineLength(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 1);
    int32_t with_line_end = 0;
    if (argc >= 1) {
        const int status = PopCount(vm, 0, &with_line_end);
        if (status != 0) return status;
    }
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    return PushInt(vm, NXQLINELENGTH(with_line_end));
}

// Lets a macro test for a view before it goes on: with a view nothing is pushed and the macro's rc
// is left alone.
int BuiltinCheckView(ValueMemory* vm) {
    return HasView(vm) ? 0 : kErrNotAllowedOnObject;
}

int BuiltinSplitLine(ValueMemory* vm) {
    int32_t column = 0;
    const int status = PopInt(vm, &column);
    if (status != 0) return status;
    // Comes before the view check, so a negative column is an invalid argument even when the
    // window shows no view.
    if (column < 0) return HaltValueError(vm, kErrInvalidArgument);
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    return SetMacroRc(vm, NXSPLITLINE(0, column));
}

int BuiltinJoinLine(ValueMemory* vm) {
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    // Joining pushes its result as a value, while splitting sets the macro's rc; callers of the
    // two look in different places.
    return PushInt(vm, NXJOINLINE(0));
}

int BuiltinDeleteText(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 2);
    // The blank stands for no option and is passed on as it is when the argument is left off or
    // absent.
    char option = ' ';
    int32_t count = 1;
    int status = 0;
    if (argc >= 2) {
        const lstr* text = nullptr;
        if ((status = PopOptionalString(vm, &text)) != 0) return status;
        if (text != nullptr) {
            // The match runs on a copy, so the text in the popped cell stays untouched.
            LstrWork copy;
            copy.assign(text->view());
            if (MatchOptionLetter(&option, "C", copy) != 0) {
                return HaltValueError(vm, kErrInvalidArgument);
            }
        }
    }
    if (argc >= 1 && (status = PopCount(vm, 1, &count)) != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    return PushInt(vm, DeleteTextAtCursor(count, option));
}

int BuiltinInsertText(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 3);
    char first_end = '\r';
    char second_end = '\n';
    int32_t raw = 0;
    int status = 0;
    if (argc >= 3) {
        const lstr* ends = nullptr;
        if ((status = PopOptionalString(vm, &ends)) != 0) return status;
        if (ends != nullptr) {
            // One character serves as both: it ends the line and is never dropped before itself.
            if (ends->len < 1 || ends->len > 2) return HaltValueError(vm, kErrInvalidArgument);
            // For two characters len - 1 is 1, for one it is 0. Other lengths were refused above,
            // so neither index can leave the text.
            first_end = ends->text()[0];
            second_end = ends->text()[ends->len - 1];
        }
    }
    if (argc >= 2 && (status = PopCount(vm, 0, &raw)) != 0) return status;
    const lstr* text = nullptr;
    // Popped whatever argc says, because the text is not optional; as the first argument it comes
    // off last.
    if ((status = PopString(vm, &text)) != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    return PushInt(vm, NXINSERTTEXT(text->text(), text->len, raw, first_end, second_end));
}

// Unlike BuiltinUndo, this makes no view check of its own, and its alphabet is smaller: S and C
// are refused here but accepted there.
int BuiltinUndoStatus(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 1);
    char letter = 'U';
    const int status = PopLetter(vm, argc, 'U', "URZY", &letter);
    if (status != 0) return status;
    return PushInt(vm, NXQUNDOSTATUS(0, letter));
}

int BuiltinUndo(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 1);
    char letter = 'U';
    const int status = PopLetter(vm, argc, 'U', "URSCZY", &letter);
    if (status != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    return SetMacroRc(vm, UndoCommand(letter));
}

void OpCursorUp(Interpreter& in) {
    BuiltinCursorVertical(in.vm, in.FetchByte(), false);
}
void OpCursorDown(Interpreter& in) {
    BuiltinCursorVertical(in.vm, in.FetchByte(), true);
}
void OpBeginLine(Interpreter& in) {
    BuiltinCursorInLine(in.vm, CursorBeginLine);
}
void OpPreviousTabStop(Interpreter& in) {
    BuiltinCursorInLine(in.vm, [] { return CursorToTabStop(-1); });
}
void OpNextTabStop(Interpreter& in) {
    BuiltinCursorInLine(in.vm, [] { return CursorToTabStop(1); });
}
void OpCursorLeft(Interpreter& in) {
    BuiltinCursorInLine(in.vm, CursorLeft);
}
void OpCursorRight(Interpreter& in) {
    BuiltinCursorInLine(in.vm, CursorRight);
}
void OpDeleteChar(Interpreter& in) {
    BuiltinCursorInLine(in.vm, DeleteCharAtCursor);
}
void OpRubout(Interpreter& in) {
    BuiltinCursorInLine(in.vm, RuboutAtCursor);
}
void OpInsertLine(Interpreter& in) {
    // This opcode is read without a count byte. Fetching one would consume a byte of the next
    // instruction.
    BuiltinInsertLine(in.vm);
}
void OpGetLine(Interpreter& in) {
    // The operand names a variable in the code stream and is not a stacked argument; VariableCell
    // turns it into the cell that receives the line.
    BuiltinGetLine(in.vm, in.VariableCell(in.FetchU16()));
}
void OpDeleteLine(Interpreter& in) {
    BuiltinDeleteLine(in.vm);
}
void OpReplaceLine(Interpreter& in) {
    BuiltinReplaceLine(in.vm);
}
void OpGetText(Interpreter& in) {
    BuiltinGetText(in.vm, in.FetchByte());
}
void OpLineLength(Interpreter& in) {
    BuiltinLineLength(in.vm, in.FetchByte());
}
void OpCheckView(Interpreter& in) {
    BuiltinCheckView(in.vm);
}
void OpSplitLine(Interpreter& in) {
    BuiltinSplitLine(in.vm);
}
void OpJoinLine(Interpreter& in) {
    BuiltinJoinLine(in.vm);
}
// FetchByte moves the code position past the count, so it has to run exactly once for each call,
// even when the arguments turn out to be unusable.
void OpDeleteText(Interpreter& in) {
    BuiltinDeleteText(in.vm, in.FetchByte());
}
void OpInsertText(Interpreter& in) {
    BuiltinInsertText(in.vm, in.FetchByte());
}
void OpUndoStatus(Interpreter& in) {
    BuiltinUndoStatus(in.vm, in.FetchByte());
}
void OpUndo(Interpreter& in) {
    BuiltinUndo(in.vm, in.FetchByte());
}

}  // namespace engine
