/*
 * Moves text and selection between macro values and the current text field. Each built-in first
 * pops its arguments into a cell array, then finds the field, and only then reads or changes it.
 * The setters convert their arguments before looking for the field, so a bad value is reported
 * even when the current object is no text field. The field itself is worked on through the
 * GetCmdLine and SetCmdLine calls.
 */
#include "engine/macro/builtins/system/command_line_text_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_line_control.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

// Size of each built-in's cell array, so the `used` passed to PopArgumentCells must not exceed it.
constexpr int32_t kMaxArguments = 4;

// The current object when it is a text field (the command line or a text box, including a
// combo box's text part); else null.
const WindowRecord* CurrentTextField() {
    // A null answer makes the built-ins halt; they ask for the field after popping, so the stack
    // has been cleared of arguments by then.
    const WindowRecord* w = CurrentWindow();
    if (w == nullptr) return nullptr;
    return w->object_type == kTypeTextBox || w->object_type == kTypeCombo ? w : nullptr;
}

// Pops the arguments into cells[0..argc) (references stand for their targets); arguments past
// `used` are dropped. Answers the count kept. Everything is popped before anything is reported: a report may halt
// the macro, which takes the stack back to the level's base.
int32_t PopArgumentCells(ValueMemory* vm, int32_t argc, int32_t used, int32_t* cells) {
    // The surplus lies on top of the stack and goes first. With argc 6 and used 4, two cells are
    // dropped, then cells[3] down to cells[0] are filled, which puts the arguments back in call
    // order.
    for (; argc > used; --argc) PopCell(vm);
    for (int32_t i = argc - 1; i >= 0; --i) cells[i] = PopCellIndex(vm);
    return argc;
}

// An optional number: `*out` keeps its default when the value is empty; -3009 is reported for
// text that is no number.
int CellToOptionalInt(ValueMemory* vm, int32_t cell, int32_t* out) {
    // The type is tested on the target of a reference, so a variable holding nothing counts as
    // empty too. Text of length 0 is treated the same way further down.
    if (Cell(vm, Deref(vm, cell)).type == kCellEmpty) return 0;
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    if (const int status = ValueToText(vm, cell, &text, &buffer)) return ReportValueError(vm, status);
    if (text == nullptr || text->len == 0) return 0;
    return NumberTextToInt(vm, text, out);
}

// Copies the text into a string of the caller's, which outlives the local conversion buffer. A
// null text becomes an empty string.
int CellToText(ValueMemory* vm, int32_t cell, std::string* out) {
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    if (const int status = ValueToText(vm, cell, &text, &buffer)) return ReportValueError(vm, status);
    out->assign(text != nullptr ? text->view() : std::string_view());
    return 0;
}

void StoreText(ValueMemory* vm, int32_t cell, const std::string& text) {
    SetCellBytes(vm, cell, text.data(), int32_t(text.size()));
}

}  // namespace

// The meaning of the second variable depends on the count: with selection 3..7, two arguments give
// it 7, while three give it 3 and the third 7.
int BuiltinGetCommandLine(ValueMemory* vm, int32_t argc) {
    int32_t cells[kMaxArguments] = {};
    argc = PopArgumentCells(vm, argc, kMaxArguments, cells);
    const WindowRecord* field = CurrentTextField();
    if (field == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    if (argc >= 1) StoreText(vm, cells[0], GetCmdLineText(field));
    int32_t start = 1, end = 1;
    if (argc >= 2) GetCmdLineSelection(field, &start, &end);
    if (argc == 2) SetCellInt(vm, cells[1], end);
    if (argc >= 3) {
        SetCellInt(vm, cells[1], start);
        SetCellInt(vm, cells[2], end);
    }
    if (argc >= 4) StoreText(vm, cells[3], GetCmdLineTextInto(field));
    return PushInt(vm, 0);
}

// The conversions form a chain that stops at the first failure, whose status is pushed with the
// field unchanged. Without arguments the text is set to empty.
int BuiltinSetCommandLine(ValueMemory* vm, int32_t argc) {
    int32_t cells[kMaxArguments] = {};
    argc = PopArgumentCells(vm, argc, kMaxArguments, cells);
    std::string text, host_text;
    // -1 stands for "not given"; a start that is not above 0 selects nothing.
    int32_t start = -1, end = -1;
    int status = argc >= 1 ? CellToText(vm, cells[0], &text) : 0;
    if (status == 0 && argc >= 2) status = CellToOptionalInt(vm, cells[1], &start);
    if (status == 0 && argc >= 3) status = CellToOptionalInt(vm, cells[2], &end);
    if (status == 0 && argc >= 4) status = CellToText(vm, cells[3], &host_text);
    if (status != 0) return PushInt(vm, status);
    const WindowRecord* field = CurrentTextField();
    if (field == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    // An empty host text leaves the prompt as it is, so a macro cannot clear it this way.
    if (!host_text.empty()) SetCmdLinePrompt(field, host_text);
    SetCmdLineText(field, text, start, end);
    return PushInt(vm, 0);
}

// Unlike 142 with two variables, the first variable here gets the start and the second the end.
// Without variables the end is still available from rc and from the answer.
int BuiltinCommandLineSelection(ValueMemory* vm, int32_t argc) {
    int32_t cells[kMaxArguments] = {};
    argc = PopArgumentCells(vm, argc, 2, cells);
    const WindowRecord* field = CurrentTextField();
    if (field == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    int32_t start = 1, end = 1;
    GetCmdLineSelection(field, &start, &end);
    if (argc >= 1) SetCellInt(vm, cells[0], start);
    if (argc >= 2) SetCellInt(vm, cells[1], end);
    SetMacroRc(vm, end);
    return PushInt(vm, end);
}

int BuiltinSelectCommandLine(ValueMemory* vm, int32_t argc) {
    int32_t cells[kMaxArguments] = {};
    argc = PopArgumentCells(vm, argc, 2, cells);
    int32_t start = 1;
    int status = argc >= 1 ? CellToOptionalInt(vm, cells[0], &start) : 0;
    // Set only after the start has been read, so that a missing or empty end follows it: a start
    // of 5 alone selects 5..5.
    int32_t end = start;
    if (status == 0 && argc >= 2) status = CellToOptionalInt(vm, cells[1], &end);
    if (status != 0) return PushInt(vm, status);
    const WindowRecord* field = CurrentTextField();
    if (field == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    SetCmdLineSelection(field, start, end);
    return PushInt(vm, 0);
}

void OpGetCommandLine(Interpreter& in) {
    BuiltinGetCommandLine(in.vm, in.FetchByte());
}

void OpSetCommandLine(Interpreter& in) {
    BuiltinSetCommandLine(in.vm, in.FetchByte());
}

void OpCommandLineSelection(Interpreter& in) {
    BuiltinCommandLineSelection(in.vm, in.FetchByte());
}

void OpSelectCommandLine(Interpreter& in) {
    BuiltinSelectCommandLine(in.vm, in.FetchByte());
}

}  // namespace engine
