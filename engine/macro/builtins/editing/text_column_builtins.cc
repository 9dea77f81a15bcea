/*
 * Converts columns and expands tabs for macros, on the current line or on a text passed in. Each
 * built-in first makes sure of a view, seeds a ColumnArguments with its defaults, and lets
 * PopColumnArguments overwrite what the macro supplied. A bad argument still yields a pushed
 * value, 0 or an empty string, while a missing view halts with nothing pushed. NXTEXTCOLC offers
 * the current-line conversion by window id, for callers that do not come through an opcode.
 */
#include "engine/macro/builtins/editing/text_column_builtins.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_call.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/exports/api_table_adapters.h"

namespace engine {

namespace {

// The arguments of one call, in the order they were written; missing ones keep their
// defaults. Texts are copied so that later pops cannot move them.
struct ColumnArguments {
    std::string text;
    int32_t column = 0;
    // Negative when no width was given.
    int32_t width = -1;
    // Callers set their default letter before popping, since a call without a letter leaves this
    // field alone.
    char letter = 0;
};

bool HasTextView() {
    return TextView(CurrentWindow()) != nullptr;
}

// Pops up to `numbers` integers after the optional letter (the last argument), then the text
// when `with_text`. Non-zero: the error, already reported (or a halt), arguments all popped.
int PopColumnArguments(ValueMemory* vm, int32_t argc, bool with_text, int32_t numbers,
                       const char* alphabet, ColumnArguments* out) {
    const int32_t most = (with_text ? 1 : 0) + numbers + 1;
    if (argc > most) {
        DropArguments(vm, argc - most);
        argc = most;
    }
    int32_t remaining = argc;
    int status = 0;
    // A letter is expected only when every argument was written. For text, column and letter
    // `most` is 3, so with two arguments the second is taken as the column.
    if (remaining == most) {
        status = PopOptionLetter(vm, &out->letter, alphabet);
        if (status != 0) {
            DropArguments(vm, remaining - 1);
            return ReportValueError(vm, kErrInvalidArgument);
        }
        --remaining;
    }
    // Slot i holds the i-th number as written, and popping fills the slots backwards. With text,
    // start and width but no letter, `remaining` is 3, so i runs from 1 (width) to 0 (start) and
    // leaves the text on the stack.
    int32_t values[2] = {out->column, out->width};
    for (int32_t i = remaining - (with_text ? 1 : 0) - 1; i >= 0; --i) {
        status = PopIntNumber(vm, &values[i]);
        --remaining;
        if (status != 0) {
            DropArguments(vm, remaining);
            return status;
        }
    }
    out->column = values[0];
    out->width = values[1];
    if (with_text && remaining == 1) {
        const lstr* text = nullptr;
        status = PopString(vm, &text);
        if (status != 0) return status;
        out->text.assign(text->view());
    }
    return 0;
}

const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

}  // namespace

int BuiltinTranslateColumn(ValueMemory* vm, int32_t argc) {
    if (!HasTextView()) {
        // Nothing has been popped yet, so the arguments must be dropped by hand before the halt.
        DropArguments(vm, argc);
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    ColumnArguments args;
    args.letter = 'L';
    if (PopColumnArguments(vm, argc, false, 1, "TPIL", &args) != 0) return PushInt(vm, 0);
    int32_t result = 0;
    const int status = TranslateColumnInView(args.column, args.letter, &result);
    if (status != 0) return HaltValueError(vm, status);
    return PushInt(vm, result);
}

int BuiltinTranslateTextColumn(ValueMemory* vm, int32_t argc) {
    if (!HasTextView()) {
        DropArguments(vm, argc);
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    ColumnArguments args;
    args.letter = 'L';
    if (PopColumnArguments(vm, argc, true, 1, "TPIL", &args) != 0) return PushInt(vm, 0);
    return PushInt(vm, TranslateTextColumn(Bytes(args.text), int64_t(args.text.size()),
                                           args.column, args.letter));
}

int BuiltinLineColumns(ValueMemory* vm, int32_t argc) {
    if (!HasTextView()) {
        DropArguments(vm, argc);
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    ColumnArguments args;
    args.column = 1;
    args.letter = 'E';
    if (PopColumnArguments(vm, argc, false, 2, "ES", &args) != 0) return PushBytes(vm, "", 0);
    if (args.column < 1) {
        ReportValueError(vm, kErrInvalidArgument);
        return PushBytes(vm, "", 0);
    }
    int32_t length = 0;
    // With a null buffer this call only finds the length; the second one writes the text.
    NXEXPANDTABSC(0, nullptr, &length, args.column, args.width, args.letter);
    // The extra byte keeps data() non-null at length 0; an empty vector could hand over a null
    // pointer and turn the second call into another length query.
    std::vector<char> expanded(size_t(length) + 1);
    NXEXPANDTABSC(0, expanded.data(), &length, args.column, args.width, args.letter);
    return PushBytes(vm, expanded.data(), length);
}

int BuiltinExpandTabs(ValueMemory* vm, int32_t argc) {
    if (!HasTextView()) {
        DropArguments(vm, argc);
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    ColumnArguments args;
    args.column = 1;
    args.letter = 'E';
    if (PopColumnArguments(vm, argc, true, 2, "ES", &args) != 0) return PushBytes(vm, "", 0);
    // Start 0 is accepted here, though the current-line version demands at least 1.
    if (args.column < 0) {
        ReportValueError(vm, kErrInvalidArgument);
        return PushBytes(vm, "", 0);
    }
    const int64_t size = int64_t(args.text.size());
    if (args.width < 0) {
        const int32_t shown = TranslateTextColumn(Bytes(args.text), size, 0, 'L');
        // A text 10 columns wide taken from column 3 needs 10 - 3 + 1 = 8. A start well past the
        // end gives 0, not a negative width.
        args.width = std::max(0, shown - args.column + 1);
    }
    // With a width the expansion never passes it: that many bytes always suffice.
    std::vector<int32_t> storage(1 + (size_t(args.width) + 3) / 4);
    // The int32_t storage aligns the lstr. One word comes before the text, whose width is rounded
    // up to whole words: width 8 takes 1 + 11 / 4 = 3 words.
    lstr* expanded = reinterpret_cast<lstr*>(storage.data());
    ExpandTabsToLstr(expanded, args.width, Bytes(args.text), size, args.column, args.width,
                     args.letter);
    return PushLstr(vm, expanded);
}

int NXTEXTCOLC(int window_id, int column, char mode) {
    WindowCall call(window_id);
    if (call.window() == nullptr) {
        // Id 0 means the current window, so finding none is a missing view and not a bad handle.
        return window_id == 0 ? kErrNotAllowedOnObject : kErrInvalidObjectHandle;
    }
    int32_t result = 0;
    const int status = TranslateColumnInView(column, mode, &result);
    if (status != 0) {
        // With no macro running there is no interpreter to halt, and the caller just gets the
        // code.
        if (Interpreter* in = CurrentApiInterpreter()) in->HaltMacroWithError(status);
        return status;
    }
    return result;
}

void OpTranslateColumn(Interpreter& in) {
    BuiltinTranslateColumn(in.vm, in.FetchByte());
}
void OpTranslateTextColumn(Interpreter& in) {
    BuiltinTranslateTextColumn(in.vm, in.FetchByte());
}
void OpLineColumns(Interpreter& in) {
    BuiltinLineColumns(in.vm, in.FetchByte());
}
void OpExpandTabs(Interpreter& in) {
    BuiltinExpandTabs(in.vm, in.FetchByte());
}

}  // namespace engine
