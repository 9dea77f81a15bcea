/*
 * Answers macro questions about a selection, changes its style, moves the cursor to its ends and
 * compares the cursor with it. The Op functions decode the operands, and the Builtin functions
 * resolve a handle to its begin record and read or change that record. Answers are pushed, stored
 * in variable cells or given as the rc. Where the answer depends on the cursor,
 * TrackSelectionToCursor must run before the record is read. Going to an end relies on the shared
 * context that PrepareSelectionOp fills and SelectionOp() returns.
 */
#include "engine/macro/builtins/selections/selection_query_builtins.h"

#include <cctype>
#include <string>

#include "common/error_codes.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selection_queries.h"
#include "engine/editing/selections/selection_walk.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"
#include "engine/macro/builtins/selections/selection_builtins.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

bool HasView() {
    return TextView(CurrentWindow()) != nullptr;
}

// Type 0 means that no marks are set. PushStyle and BuiltinSelectionInfo check this before they
// follow `begin->buffer`.
bool Shown(const PositionRecord* begin) {
    return begin->selection_type != 0;
}

const char* TypeName(uint8_t type) {
    switch (type) {
        case kSelectionLine:
            return "LINE";
        case kSelectionChar:
            return "CHAR";
        case kSelectionBlock:
            return "BLOCK";
        default:
            return "";
    }
}

std::string UpperWord(std::string_view text) {
    std::string word;
    for (char c : text) {
        // Blanks and tabs are dropped anywhere in the text, so "n block" becomes "NBLOCK". The
        // cast to uint8_t keeps toupper defined for bytes above 127.
        if (c != ' ' && c != '\t') word += char(std::toupper(uint8_t(c)));
    }
    return word;
}

// The new value of a style change; -3015 for one the letter does not take.
int ChangeStyle(ValueMemory* vm, PositionRecord* begin, char letter, const std::string& value) {
    // Every refused change breaks out of the switch to the halt at its end; an accepted one
    // returns 0 inside its case. Letters that can only be asked, "P", "I" and "W", take the
    // default and halt as well.
    const bool two_position = !IsSingleMark(begin);
    switch (letter) {
        case 'S':
            if (!Shown(begin) || !two_position || (value != "C" && value != "E")) break;
            // Keeps the persistent bit and replaces the rest of the mark kind, so changing between
            // "C" and "E" does not undo an earlier "U" change.
            begin->mark_kind = uint8_t((begin->mark_kind & kMarkPersistent) |
                                       (value == "C" ? kMarkExtending : kMarkTwoPosition));
            return 0;
        case 'U':
            if (!Shown(begin) || !two_position || (value != "P" && !value.empty())) break;
            // The reverse of the "S" case: only the persistent bit changes. An empty value is
            // valid here and clears it.
            begin->mark_kind = uint8_t((begin->mark_kind & ~kMarkPersistent) |
                                       (value == "P" ? kMarkPersistent : 0));
            return 0;
        case 'T':
        case 'L': {
            // Both letters take the same words, and 0 marks an unknown one. Single-position marks
            // are accepted here, unlike for "S" and "U".
            const int32_t type = value == "LINE"     ? 1
                                 : value == "CHAR"   ? 2
                                 : value == "BLOCK"  ? 4
                                 : value == "NBLOCK" ? 8
                                                     : 0;
            if (type == 0 || !Shown(begin)) break;
            // A block is reached in two steps: the change runs as type 2, then the type is
            // overwritten. The follow flag has to be cleared in both the begin and the end record,
            // so that neither column is tied to the text.
            if (type == 4) {
                ChangeSelectionType(begin, 2, letter);  // repaint and update as any change
                begin->selection_type = kSelectionBlock;
                begin->column_follows_text = SelectionEndRecord(begin)->column_follows_text = 0;
            } else {
                ChangeSelectionType(begin, type, letter);
            }
            return 0;
        }
        default:
            break;
    }
    return HaltValueError(vm, kErrInvalidArgument);
}

int PushStyle(ValueMemory* vm, PositionRecord* begin, char letter) {
    // Handled ahead of the check below because this answer is a number: a selection that is not
    // shown gives 0, not an empty string.
    if (letter == 'W') return PushInt(vm, Shown(begin) ? begin->buffer->id : 0);
    if (!Shown(begin)) return PushZString(vm, "");
    switch (letter) {
        case 'S':
            return PushZString(vm, IsSingleMark(begin)                   ? "B"
                                   : (begin->mark_kind & kMarkExtending) ? "C"
                                                                         : "E");
        case 'P': {
            // The anchor flags can change as the cursor moves, so tracking comes before they are
            // read. The first letter is for the line and the second for the column: with only the
            // line anchor in the begin record, the answer is "BE".
            TrackSelectionToCursor();
            const char text[3] = {(begin->selection_flags & kAnchorLineInBegin) ? 'B' : 'E',
                                  (begin->selection_flags & kAnchorColumnInBegin) ? 'B' : 'E', 0};
            return PushZString(vm, text);
        }
        case 'I':
            return PushZString(vm, (begin->selection_flags & kSelectionNonInclusive) ? "0" : "1");
        case 'U':
            return PushZString(vm, (begin->mark_kind & kMarkPersistent) ? "P" : "");
        default:
            // "T" and "L" both end here and give the type's name.
            return PushZString(vm, TypeName(begin->selection_type));
    }
}

}  // namespace

int BuiltinSelectionStyle(ValueMemory* vm, int32_t argc) {
    const lstr* value_text = nullptr;
    bool has_value = false;
    std::string value;
    int status = 0;
    if (argc >= 3) {
        if ((status = PopOptionalString(vm, &value_text)) != 0) return status;
        // Presence is kept apart from content. For letter "U" an empty string is a change that
        // clears persistence, while an omitted value only asks.
        has_value = value_text != nullptr;
        if (has_value) value = UpperWord(value_text->view());
    }
    char letter = 'T';
    if (argc >= 2 && PopOptionLetter(vm, &letter, "STLPIWU") != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    int32_t handle = ActiveSelection();
    if (argc >= 1) {
        status = PopSelectionArgument(vm, true, &handle);
        // A failed number conversion stops the built-in with nothing pushed. Any other refusal,
        // such as a handle that fails the check, still pushes an empty string.
        if (status == kErrInvalidNumberArgument) return status;
        if (status != 0) return PushZString(vm, "");
    }
    PositionRecord* begin = SelectionBegin(handle);
    // The change comes first, so the pushed answer describes the new state. After a refused change
    // nothing is pushed.
    if (has_value && (status = ChangeStyle(vm, begin, letter, value)) != 0) return status;
    return PushStyle(vm, begin, letter);
}

int BuiltinGotoSelectionEnd(ValueMemory* vm, int32_t argc, bool to_end) {
    int32_t handle = ActiveSelection();
    if (argc >= 1) {
        // Only the way to the begin accepts single-position marks.
        const int status = PopSelectionArgument(vm, !to_end, &handle);
        if (status != 0) return status;
    }
    if (!HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    PositionRecord* begin = SelectionBegin(handle);
    // Line and character selections are allowed besides blocks. The preparation also fills the
    // context read below, so the two calls must stay in this order.
    const int status = PrepareSelectionOp(begin, kAllowLine | kAllowChar);
    if (status < 0) return SetMacroRc(vm, status);
    const SelectionOpContext& op = SelectionOp();
    return SetMacroRc(vm, GotoSelectionPosition(begin, to_end ? op.end : op.begin));
}

int BuiltinSelectionInfo(ValueMemory* vm, int32_t argc, const SelectionInfoCells& cells) {
    int32_t handle = ActiveSelection();
    // The count includes the three variables, although they arrive as cells and not on the stack.
    // Three arguments therefore mean the active selection, and the fourth is the selection to pop.
    if (argc >= 4) {
        const int status = PopSelectionArgument(vm, true, &handle);
        if (status != 0) return status;
    }
    TrackSelectionToCursor();
    PositionRecord* begin = SelectionBegin(handle);
    // The variables keep their old values when nothing is selected; only the rc tells the macro.
    if (!Shown(begin)) return SetMacroRc(vm, kErrTextNotSelected);
    // Columns are stored from 0 and given to macros from 1, so a stored 0 is written as 1.
    SetCellInt(vm, cells.first_column, begin->column + 1);
    SetCellInt(vm, cells.last_column, SelectionEndRecord(begin)->column + 1);
    SetCellInt(vm, cells.buffer_id, begin->buffer->id);
    if (argc >= 5 && cells.buffer_name != 0) {
        const std::string_view name = begin->buffer->file_name.view();
        SetCellBytes(vm, cells.buffer_name, name.data(), int32_t(name.size()));
    }
    return SetMacroRc(vm, 0);
}

int BuiltinSelectLastMatch(ValueMemory* vm, int32_t argc) {
    int32_t handle = ActiveSelection();
    if (argc >= 1) {
        // Single-position marks are refused, since the match is a range to cover.
        const int status = PopSelectionArgument(vm, false, &handle);
        if (status != 0) return status;
    }
    if (!HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    return SetRcOrReport(vm, SelectLastMatch(SelectionBegin(handle)));
}

int BuiltinCompareWithSelection(ValueMemory* vm, int32_t argc, bool against_end) {
    int32_t handle = ActiveSelection();
    if (argc >= 1) {
        const int status = PopSelectionArgument(vm, true, &handle);
        if (status != 0) return status;
    }
    if (!HasView()) return HaltValueError(vm, kErrNotAllowedOnObject);
    // The comparison result goes to the macro as it is, with no rc set.
    return PushInt(vm, CursorAgainstSelection(SelectionBegin(handle), against_end));
}

void OpSelectionStyle(Interpreter& in) {
    BuiltinSelectionStyle(in.vm, in.FetchByte());
}
void OpGotoSelectionBegin(Interpreter& in) {
    BuiltinGotoSelectionEnd(in.vm, in.FetchByte(), false);
}
void OpGotoSelectionEnd(Interpreter& in) {
    BuiltinGotoSelectionEnd(in.vm, in.FetchByte(), true);
}
void OpSelectionInfo(Interpreter& in) {
    // The fetches must keep this order: the count byte, then four 16-bit operands. The name
    // operand is read even when the macro gave none, or the next opcode would be fetched from the
    // wrong place.
    const int32_t argc = in.FetchByte();
    SelectionInfoCells cells;
    cells.first_column = in.VariableCell(in.FetchU16());
    cells.last_column = in.VariableCell(in.FetchU16());
    cells.buffer_id = in.VariableCell(in.FetchU16());
    cells.buffer_name = in.VariableCell(in.FetchU16());
    // A zero cell is acceptable only for the buffer name; the other three are written without a
    // further check.
    if (cells.first_column == 0 || cells.last_column == 0 || cells.buffer_id == 0) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    BuiltinSelectionInfo(in.vm, argc, cells);
}
void OpSelectLastMatch(Interpreter& in) {
    BuiltinSelectLastMatch(in.vm, in.FetchByte());
}
void OpCompareSelectionBegin(Interpreter& in) {
    BuiltinCompareWithSelection(in.vm, in.FetchByte(), false);
}
void OpCompareSelectionEnd(Interpreter& in) {
    BuiltinCompareWithSelection(in.vm, in.FetchByte(), true);
}

}  // namespace engine
