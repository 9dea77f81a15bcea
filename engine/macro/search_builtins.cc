/*
 * Implements the search opcodes on top of the editor's search exports. Each opcode fetches its
 * argument count and calls a builtin, which pops its arguments last one first, checks that the
 * current window has a text view, and pushes one integer result. When a pop or a check fails, the
 * builtin returns the status and pushes nothing.
 */
#include "engine/macro/search_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/search_exports.h"
#include "engine/editing/window_call.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/value_cell.h"

namespace {

// Called after the arguments are popped, so a refusal does not leave them on the stack.
bool HasView(ValueMemory* vm) {
    if (TextView(CurrentWindow()) != nullptr) return true;
    HaltValueError(vm, kErrNotAllowedOnObject);
    return false;
}

// Surplus arguments lie on top of the stack and must go before the expected ones can be popped:
// with argc 6 and used 4, two cells are dropped.
void DropExtra(ValueMemory* vm, int32_t argc, int32_t used) {
    for (int32_t i = used; i < argc; ++i) PopCell(vm);
}

// An optional text argument: empty when left off or empty.
int PopText(ValueMemory* vm, std::string* out) {
    const lstr* text = nullptr;
    if (const int status = PopOptionalString(vm, &text); status != 0) return status;
    if (text) {
        out->assign(text->view());
    } else {
        out->clear();
    }
    return 0;
}

}  // namespace

int BuiltinRepeatSearch(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 2);
    int32_t start_column = 0;
    std::string options;
    int status = 0;
    if (argc >= 2) {
        std::string column;
        if ((status = PopText(vm, &column)) != 0) return status;
        // The column arrives as text; text that does not start with a number gives 0, the same as
        // leaving it off.
        if (!column.empty()) start_column = std::atoi(column.c_str());
    }
    if (argc >= 1 && (status = PopText(vm, &options)) != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    return PushInt(vm, NXREPEATSEARCH(0, options.c_str(), start_column));
}

int BuiltinSearch(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 4);
    int32_t count_cell = 0;
    std::string pattern, options, replacement;
    bool has_replacement = false;
    int status = 0;
    // The fourth argument is an output: its cell index is kept so the count can be stored after
    // the search. 0 means it was left off.
    if (argc >= 4) count_cell = PopCellIndex(vm);
    if (argc >= 3) {
        if ((status = PopText(vm, &replacement)) != 0) return status;
        has_replacement = true;
    }
    if (argc >= 2 && (status = PopText(vm, &options)) != 0) return status;
    if (argc >= 1 && (status = PopText(vm, &pattern)) != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    int32_t count = 0;
    const int rc = NXSEARCH(0, pattern.data(), int32_t(pattern.size()), options.c_str(),
                            has_replacement ? replacement.data() : nullptr,
                            int32_t(replacement.size()), &count);
    // Stored whatever rc is; the count starts at 0.
    if (count_cell != 0) SetCellInt(vm, count_cell, count);
    return PushInt(vm, rc);
}

int BuiltinReplace(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 2);
    std::string replacement, option;
    int status = 0;
    if (argc >= 2 && (status = PopText(vm, &option)) != 0) return status;
    if (argc >= 1 && (status = PopText(vm, &replacement)) != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    // Only the single letter R, in either case, counts; longer text such as "RR" does not.
    const bool find_next = option.size() == 1 && (option[0] == 'R' || option[0] == 'r');
    return PushInt(vm, NXSEARCHREPLACE(0, replacement.data(), int32_t(replacement.size()),
                                       find_next ? 1 : 0));
}

int BuiltinMatchInfo(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 1);
    std::string option;
    if (argc >= 1) {
        if (const int status = PopText(vm, &option); status != 0) return status;
    }
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The option picks the query: empty asks for length -1, "3" for length 3, "S" for start -1,
    // "S3" for start 3, and "C" for the cursor length. Letters may be in either case.
    if (option.empty()) return PushInt(vm, NXMATCHLENGTH(-1));
    const char first = char(std::toupper(uint8_t(option[0])));
    if (option.size() == 1 && first == 'C') return PushInt(vm, NXMATCHCURSORLENGTH());
    if (option.size() == 1 && first == 'S') return PushInt(vm, NXMATCHSTART(-1));
    if (option.size() == 2 && first == 'S' && digit(option[1])) {
        return PushInt(vm, NXMATCHSTART(option[1] - '0'));
    }
    if (option.size() == 1 && digit(first)) return PushInt(vm, NXMATCHLENGTH(first - '0'));
    // Reached by anything else, for example "S12", since just one digit is accepted.
    return HaltValueError(vm, kErrInvalidArgument);
}

void OpRepeatSearch(Interpreter& in) {
    BuiltinRepeatSearch(in.vm, in.FetchByte());
}
void OpSearch(Interpreter& in) {
    BuiltinSearch(in.vm, in.FetchByte());
}
void OpReplace(Interpreter& in) {
    BuiltinReplace(in.vm, in.FetchByte());
}
void OpMatchInfo(Interpreter& in) {
    BuiltinMatchInfo(in.vm, in.FetchByte());
}
