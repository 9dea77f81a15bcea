/*
 * Runs searches, replacements and match queries for macros, and reads, saves and restores the
 * settings behind them. Each handler passes the argument count to its built-in, which drops
 * surplus arguments, pops the rest from last to first and only then looks for a view where one is
 * needed. The search state lives in the editing layer and outlasts a call, so a repeat needs no
 * pattern of its own. Calls that the break key can stop compare the halt count before and after,
 * and push nothing once the macro has halted.
 */
#include "engine/macro/builtins/editing/search_builtins.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/regex/regex_compile.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/search/buffer_search_command.h"
#include "engine/editing/search/search_exports.h"
#include "engine/editing/search/search_save.h"
#include "engine/editing/search/search_state.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_call.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

// Halts the macro itself when there is no view, so a caller just returns and must not push a
// result.
bool HasView(ValueMemory* vm) {
    if (TextView(CurrentWindow()) != nullptr) return true;
    HaltValueError(vm, kErrNotAllowedOnObject);
    return false;
}

// Surplus arguments lie on top of the stack, so they must go before the first real pop. With 4
// given and 2 used, two cells are dropped.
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

// A search pattern that did not compile: the message line tells the user where it is wrong,
// whatever the options say about failed searches (those are searches that found nothing).
int TellPatternError(int rc, std::string_view pattern) {
    // `rc` is handed back unchanged, so callers can wrap the value they push. The offset belongs
    // to the expression compiled last, so this must run before another pattern is compiled.
    if (rc == kErrInvalidRegex && TheSearchState().IsRegex()) {
        NXMESSAGE(DescribeRegexError(pattern, LastSearchExpression().error_offset).c_str());
    }
    return rc;
}

}  // namespace

int BuiltinRepeatSearch(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 2);
    int32_t start_column = 0;
    std::string options;
    int status = 0;
    if (argc >= 2) {
        // Read as text so that an empty argument leaves the column at 0; atoi also gives 0 for
        // text that does not start with a number.
        std::string column;
        if ((status = PopText(vm, &column)) != 0) return status;
        if (!column.empty()) start_column = std::atoi(column.c_str());
    }
    if (argc >= 1 && (status = PopText(vm, &options)) != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    const int32_t halts = vm->halts;
    const int rc = NXREPEATSEARCH(0, options.c_str(), start_column);
    if (HaltedSince(vm, halts)) return rc;  // the break key stopped the search and the macro
    // No pattern was passed in, so the one kept in the search state serves to explain a compile
    // error.
    return PushInt(vm, TellPatternError(rc, TheSearchState().pattern));
}

int BuiltinSearch(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 4);
    int32_t count_cell = 0;
    std::string pattern, options, replacement;
    bool has_replacement = false;
    int status = 0;
    // The count argument is a variable to write to, so its cell index is popped instead of its
    // value; 0 means there is nowhere to store the count.
    if (argc >= 4) count_cell = PopCellIndex(vm);
    if (argc >= 3) {
        if ((status = PopText(vm, &replacement)) != 0) return status;
        has_replacement = true;
    }
    if (argc >= 2 && (status = PopText(vm, &options)) != 0) return status;
    if (argc >= 1 && (status = PopText(vm, &pattern)) != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    int32_t count = 0;
    const int32_t halts = vm->halts;
    // A null replacement means search only, while a third argument of "" still passes a non-null
    // pointer with length 0; hence `has_replacement` is tracked apart from the text. Pattern and
    // replacement travel with their lengths, so NUL bytes do not cut them short as they would the
    // options.
    const int rc = NXSEARCH(0, pattern.data(), int32_t(pattern.size()), options.c_str(),
                            has_replacement ? replacement.data() : nullptr,
                            int32_t(replacement.size()), &count);
    // A break that halted the macro freed the count's variable with the procedure holding it.
    if (HaltedSince(vm, halts)) return rc;
    if (count_cell != 0) SetCellInt(vm, count_cell, count);
    return PushInt(vm, TellPatternError(rc, pattern));
}

int BuiltinReplace(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 2);
    std::string replacement, option;
    int status = 0;
    if (argc >= 2 && (status = PopText(vm, &option)) != 0) return status;
    if (argc >= 1 && (status = PopText(vm, &replacement)) != 0) return status;
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    // Counts only as the single letter R in either case; other text, such as "RX", is ignored
    // without an error.
    const bool find_next = option.size() == 1 && (option[0] == 'R' || option[0] == 'r');
    const int32_t halts = vm->halts;
    const int rc =
        NXSEARCHREPLACE(0, replacement.data(), int32_t(replacement.size()), find_next ? 1 : 0);
    if (HaltedSince(vm, halts)) return rc;  // the break key stopped the next search
    return PushInt(vm, rc);
}

int BuiltinMatchInfo(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 1);
    std::string option;
    if (argc >= 1) {
        if (const int status = PopText(vm, &option); status != 0) return status;
    }
    if (!HasView(vm)) return kErrNotAllowedOnObject;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The empty option must leave here, or it would fall through to the invalid-argument halt. The
    // other forms are told apart by size and first character: "3" asks for length 3, "S3" or "s3"
    // for start 3, and "S12" has one character too many and halts.
    if (option.empty()) return PushInt(vm, NXMATCHLENGTH(-1));
    const char first = char(std::toupper(uint8_t(option[0])));
    if (option.size() == 1 && first == 'C') return PushInt(vm, NXMATCHCURSORLENGTH());
    if (option.size() == 1 && first == 'S') return PushInt(vm, NXMATCHSTART(-1));
    if (option.size() == 2 && first == 'S' && digit(option[1])) {
        return PushInt(vm, NXMATCHSTART(option[1] - '0'));
    }
    if (option.size() == 1 && digit(first)) return PushInt(vm, NXMATCHLENGTH(first - '0'));
    return HaltValueError(vm, kErrInvalidArgument);
}

int BuiltinSaveSearch(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 4);
    int32_t cells[4] = {};
    // Popping backwards puts `cells` in written order: with two arguments cells[1] is filled
    // first, then cells[0], and the other two stay 0 and are skipped below.
    for (int32_t i = std::min(argc, int32_t(4)) - 1; i >= 0; --i) cells[i] = PopCellIndex(vm);
    SearchSaveParts parts;
    SaveSearchParts(&parts);
    int status = 0;
    if (cells[0] != 0) {
        // The stores run in order and stop at the first failure; variables written before it keep
        // their new values.
        status = SetCellBytes(vm, cells[0], parts.pattern.data(), int32_t(parts.pattern.size()));
    }
    if (status == 0 && cells[1] != 0) SetCellInt(vm, cells[1], int32_t(parts.flags));
    if (status == 0 && cells[2] != 0) {
        status = SetCellBytes(vm, cells[2], parts.word_set.data(), int32_t(parts.word_set.size()));
    }
    if (status == 0 && cells[3] != 0) {
        status = SetCellBytes(vm, cells[3], parts.state.data(), int32_t(parts.state.size()));
    }
    return status == 0 ? 0 : ReportValueError(vm, status);
}

int BuiltinRestoreSearch(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 4);
    std::string pattern, word_set, state;
    int32_t flags = 0;
    int status = 0;
    if (argc >= 4 && (status = PopText(vm, &state)) != 0) return status;
    if (argc >= 3 && (status = PopText(vm, &word_set)) != 0) return status;
    if (argc >= 2 && (status = PopInt(vm, &flags)) != 0) return status;
    if (argc >= 1 && (status = PopText(vm, &pattern)) != 0) return status;
    const std::string_view state_view = state;
    // A state argument left off is passed as null, which differs from one given as "": that
    // arrives as a pointer to an empty view.
    const int rc =
        RestoreSearchParts(pattern, uint32_t(flags), word_set, argc >= 4 ? &state_view : nullptr);
    return SetRcOrReport(vm, rc);
}

int BuiltinSearchCase(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 1);
    std::string letter;
    if (argc >= 1) {
        if (const int status = PopText(vm, &letter); status != 0) return status;
    }
    // Held by reference, so the change lands in the default options and stays in force after the
    // call.
    int32_t& flags = Options().search_flags;
    // Only the first non-blank character counts, so " exact" selects E. Empty or blank text
    // changes nothing and just reads the setting.
    const size_t first = letter.find_first_not_of(" \t");
    if (first != std::string::npos) {
        const char c = char(std::toupper(uint8_t(letter[first])));
        if (c != 'I' && c != 'E') {
            ReportValueError(vm, kErrExpectingIgnoreOrExact);
            return kErrExpectingIgnoreOrExact;
        }
        flags =
            c == 'I' ? (flags | int32_t(kSearchIgnoreCase)) : (flags & ~int32_t(kSearchIgnoreCase));
    }
    return PushZString(vm, (flags & int32_t(kSearchIgnoreCase)) ? "I" : "E");
}

int BuiltinScrollStyle(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 1);
    std::string text;
    if (argc >= 1) {
        if (const int status = PopText(vm, &text); status != 0) return status;
    }
    ScrollSettings& scrolling = Scrolling();
    const size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos) {
        const char style = char(std::toupper(uint8_t(text[first])));
        // The style word, then an optional decimal margin.
        const size_t word_end = text.find_first_of(" \t", first);
        // For "C 3" `first` is 0, `word_end` 1 and `number` 2. Both "C" and "C " leave `number` at
        // npos, which keeps the present margin.
        const size_t number = word_end == std::string::npos
                                  ? std::string::npos
                                  : text.find_first_not_of(" \t", word_end);
        int64_t margin = scrolling.margin;
        bool valid = style == 'C' || style == 'S';
        if (valid && number != std::string::npos) {
            size_t i = number;
            const bool negative = text[i] == '-';
            if (negative || text[i] == '+') ++i;
            // A sign needs at least one digit after it, so "C -" is rejected.
            valid = i < text.size() && std::isdigit(uint8_t(text[i]));
            margin = 0;
            for (; valid && i < text.size() && std::isdigit(uint8_t(text[i])); ++i) {
                // Capping at every step keeps the value small however many digits follow, and
                // makes it fit the int16_t field: "40000" goes 4, 40, 400, 4000, then 32767.
                margin = std::min<int64_t>(margin * 10 + (text[i] - '0'), INT16_MAX);
            }
            // Only blanks may follow the digits, so "C 3x" and "C 3 4" fail.
            valid = valid && text.find_first_not_of(" \t", i) == std::string::npos;
            // A negative margin becomes 0, though its digits must still be well formed.
            if (negative) margin = 0;
        }
        // Nothing is stored until the whole text has passed, so a bad call leaves style and margin
        // as they were.
        if (!valid) {
            ReportValueError(vm, kErrInvalidOption);
            return kErrInvalidOption;
        }
        scrolling.style = style;
        scrolling.margin = int16_t(margin);
    }
    const std::string answer =
        std::string(1, scrolling.style) + " " + std::to_string(scrolling.margin);
    return PushZString(vm, answer.c_str());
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
void OpSaveSearch(Interpreter& in) {
    BuiltinSaveSearch(in.vm, in.FetchByte());
}
void OpRestoreSearch(Interpreter& in) {
    BuiltinRestoreSearch(in.vm, in.FetchByte());
}
void OpSearchCase(Interpreter& in) {
    BuiltinSearchCase(in.vm, in.FetchByte());
}
void OpScrollStyle(Interpreter& in) {
    BuiltinScrollStyle(in.vm, in.FetchByte());
}

}  // namespace engine
