// The built-ins that ask about a selection, change its type and style, go to its ends, select
// the last search match, and compare the cursor with it.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

// 163 ([selection], [letter of "STLPIWU"], [new value]): pushes what the letter asks (an int
// for "W", else a string; empty when the selection is not shown) and, given a new value,
// changes the selection first.
int BuiltinSelectionStyle(ValueMemory* vm, int32_t argc);
// 164 / 165 ([selection]): the cursor to the selection's begin / end; rc set. 165 refuses
// single-position marks.
int BuiltinGotoSelectionEnd(ValueMemory* vm, int32_t argc, bool to_end);

// The variables 166 writes (cells of variable operands; name 0 when not given).
struct SelectionInfoCells {
    int32_t first_column;
    int32_t last_column;
    int32_t buffer_id;
    int32_t buffer_name;
};
// 166 (first-column, last-column, buffer-id variables, [selection], [buffer-name variable]).
int BuiltinSelectionInfo(ValueMemory* vm, int32_t argc, const SelectionInfoCells& cells);
// 232 ([selection]): the selection made to cover the last search match.
int BuiltinSelectLastMatch(ValueMemory* vm, int32_t argc);
// 242 / 243 ([selection]): pushes the order of the cursor's line against the begin / end line.
int BuiltinCompareWithSelection(ValueMemory* vm, int32_t argc, bool against_end);

void OpSelectionStyle(Interpreter& in);
void OpGotoSelectionBegin(Interpreter& in);
void OpGotoSelectionEnd(Interpreter& in);
void OpSelectionInfo(Interpreter& in);
void OpSelectLastMatch(Interpreter& in);
void OpCompareSelectionBegin(Interpreter& in);
void OpCompareSelectionEnd(Interpreter& in);

}  // namespace engine
