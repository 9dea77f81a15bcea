/*
 * Implements the macro built-ins that paste, query and copy to the clipboard. The cells at the end
 * fetch the argument count and call the built-ins, which take their arguments from the value stack
 * and leave a result, set the macro's return code or halt. Paste first classifies the clipboard
 * contents, then goes to the text paste or to a controls body installed from outside.
 */
#include "engine/macro/builtins/selections/clipboard_builtins.h"

#include <cctype>
#include <string>

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/clipboard.h"
#include "engine/editing/selections/clipboard_text.h"
#include "engine/editing/selections/selection_text.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"
#include "engine/macro/builtins/selections/selection_builtins.h"
#include "engine/macro/core/decimal_number.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

ControlsPasteBuiltin g_controls_paste = nullptr;

bool HasView() {
    return TextView(CurrentWindow()) != nullptr;
}

// Removes blanks and tabs everywhere, not just at the ends, so " nx Text" becomes "NXTEXT". The
// uint8_t cast keeps bytes above 127 from reaching toupper as negative values, which it does not
// accept.
std::string UpperWord(std::string_view text) {
    std::string word;
    for (char c : text) {
        if (c != ' ' && c != '\t') word += char(std::toupper(uint8_t(c)));
    }
    return word;
}

// What the paste takes: text, copied controls (no text beside them), or nothing it can paste.
enum class PasteKind { kText, kControls, kNone };

PasteKind ClipboardPasteKind() {
    ClipboardPort& clipboard = Clipboard();
    // Text is asked for first, so a clipboard holding both text and controls pastes as text.
    if (clipboard.QueryFormat(kClipboardTextFormat) != 0) return PasteKind::kText;
    if (clipboard.QueryFormat(clipboard.PrivateFormat(kNorvexControlsFormat)) != 0) {
        return PasteKind::kControls;
    }
    return PasteKind::kNone;
}

int PasteText(ValueMemory* vm) {
    if (!HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    return SetMacroRc(vm, PasteClipboardText());
}

}  // namespace

ControlsPasteBuiltin SetControlsPasteBuiltin(ControlsPasteBuiltin body) {
    const ControlsPasteBuiltin old = g_controls_paste;
    g_controls_paste = body;
    return old;
}

int BuiltinPasteClipboard(ValueMemory* vm, int32_t argc) {
    // Paste uses no argument, but those passed must still leave the stack.
    if (argc > 0) DropArguments(vm, argc);
    switch (ClipboardPasteKind()) {
    case PasteKind::kText:
        return PasteText(vm);
    case PasteKind::kControls:
        // Copied controls are pasted into forms, which this layer does not hold.
        return HaltValueError(vm, kErrNotAllowedOnObject);
    case PasteKind::kNone:
        break;
    }
    return HaltValueError(vm, kErrClipboardFormatNotSupported);
}

// Takes the controls path only when a body is installed; otherwise BuiltinPasteClipboard
// classifies again and halts on controls. The arguments are dropped here because the body receives
// no count, and each path drops them just once.
int PasteClipboardBuiltin(Interpreter& in, int32_t argc) {
    if (ClipboardPasteKind() == PasteKind::kControls && g_controls_paste != nullptr) {
        if (argc > 0) DropArguments(in.vm, argc);
        return g_controls_paste(in);
    }
    return BuiltinPasteClipboard(in.vm, argc);
}

int BuiltinClipboardFormat(ValueMemory* vm, int32_t argc) {
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    // With argc 3, two are dropped and one is left for PopString.
    if (argc > 1) DropArguments(vm, argc - 1);
    const lstr* text = nullptr;
    int status = PopString(vm, &text);
    if (status != 0) return status;
    ClipboardPort& clipboard = Clipboard();
    int32_t number = 0;
    // A zero status means the text was a number, which is queried directly as a format; other text
    // is matched as a word below.
    if (DecimalTextToInt(text, &number) == 0) return PushInt(vm, clipboard.QueryFormat(number));
    const std::string word = UpperWord(text->view());
    if (word == "NXCONTROLS") {
        return PushInt(vm, clipboard.QueryFormat(clipboard.PrivateFormat(kNorvexControlsFormat)));
    }
    if (word != "NXTEXT") return HaltValueError(vm, kErrInvalidArgument);
    const int32_t format = clipboard.PrivateFormat(kNorvexTextFormat);
    const int32_t present = clipboard.QueryFormat(format);
    std::string header;
    // The answer is the stored header when it can be read and is not empty. Otherwise the plain
    // query result is pushed, so a macro may get either bytes or an integer.
    if (present != 0 && clipboard.Read(format, &header) == 0 && !header.empty()) {
        return PushBytes(vm, header.data(), int32_t(header.size()));
    }
    return PushInt(vm, present);
}

int BuiltinClipboardEmpty(ValueMemory* vm, int32_t argc) {
    if (argc > 0) DropArguments(vm, argc);
    return PushInt(vm, ClipboardEmptyForPaste());
}

int BuiltinCopyToClipboard(ValueMemory* vm, int32_t argc) {
    // The active selection serves when no argument names another.
    int32_t handle = ActiveSelection();
    if (argc > 0) {
        const int status = PopSelectionArgument(vm, false, &handle);
        if (status != 0) return status;
    }
    if (!HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    PositionRecord* begin = SelectionBegin(handle);
    // Must precede the type check and the sizing, so that both see the selection as tracking
    // leaves it.
    TrackSelectionToCursor();
    if (begin->selection_type == 0) return SetRcOrReport(vm, kErrTextNotSelected);
    int32_t lines = 0;
    // One call yields both the size and the line count the copy needs; a negative size is an error
    // code.
    const int64_t size = SelectionTextSize(begin, &lines, nullptr, 0);
    if (size < 0) return SetRcOrReport(vm, int32_t(size));
    return SetMacroRc(vm, CopySelectionToClipboard(begin, size, lines));
}

void OpPasteClipboard(Interpreter& in) {
    PasteClipboardBuiltin(in, in.FetchByte());
}
void OpClipboardFormat(Interpreter& in) {
    BuiltinClipboardFormat(in.vm, in.FetchByte());
}
void OpClipboardEmpty(Interpreter& in) {
    BuiltinClipboardEmpty(in.vm, in.FetchByte());
}
void OpCopyToClipboard(Interpreter& in) {
    BuiltinCopyToClipboard(in.vm, in.FetchByte());
}

}  // namespace engine
