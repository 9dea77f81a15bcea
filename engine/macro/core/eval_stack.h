// The evaluation stack and the helpers through which every built-in takes its arguments and
// leaves its result.
//
// The stack is the value memory's `stack` pointer array. Stack slot (4 bytes): the index of the
// pool cell that backs it. Slots 1 .. count - 1 are all backed by cells; `position` is the slot
// of the top value (0 when the stack is empty). Slots above the top keep their cells, with stale
// values, for reuse: a push moves the top up and overwrites that slot's cell in place; a pop
// moves it down and frees nothing, so text returned by a pop stays valid until the next push.
// New slots come 100 at a time, each with a new cell holding the empty string; the stack holds
// at most maximum - 1 values (slot 0 is reserved).
//
// A stack entry is a value, except a reference (type 6), which stands for the cell it names
// and lets a built-in write through it.
#pragma once

#include <cassert>
#include <cstdint>

#include "common/error_codes.h"
#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kStackMaximum = 8000;
inline constexpr int32_t kStackCellsPerGrowth = 100;

// Top cell of the stack (0 when empty) and the number of values on it.
inline int32_t StackTopCell(const ValueMemory* vm) {
    return vm->stack.position == 0 ? 0 : vm->stack.slots[vm->stack.position];
}

// Adds 100 slots; -3013 reported and returned when the next slot could not be had.
int GrowEvalStack(ValueMemory* vm);

// Moves the top up one slot (growing when the new top has no slot yet), raises the high-water
// slot to it and returns its cell; 0 when the stack is exhausted.
inline int32_t NewTopCell(ValueMemory* vm) {
    PointerArray& stack = vm->stack;
    const int32_t top = stack.position + 1;
    if (top >= stack.count && GrowEvalStack(vm) != 0) return 0;
    stack.position = top;
    if (top > vm->stack_high_water) vm->stack_high_water = top;
    return stack.slots[top];
}

// ---- Pushing: 0, or -8 when the stack could not grow (-3013 reported) ----------------------

inline int PushInt(ValueMemory* vm, int32_t value) {
    const int32_t cell = NewTopCell(vm);
    if (cell == 0) return kErrInsufficientMemory;
    SetCellInt(vm, cell, value);
    return 0;
}
int PushIntAsString(ValueMemory* vm, int32_t value);
int PushLstr(ValueMemory* vm, const lstr* text);  // -3002 returned when no block
int PushBytes(ValueMemory* vm, const char* bytes, int32_t n);
int PushZString(ValueMemory* vm, const char* text);
int PushEmpty(ValueMemory* vm);
int PushVarPointer(ValueMemory* vm, int32_t index);
int PushFuncPointer(ValueMemory* vm, int32_t names_index);
int PushReference(ValueMemory* vm, int32_t index);
// A string on a payload slot the caller holds (alone or a share of): the entry takes it over.
// When the stack cannot grow the caller's hold is given up.
int PushStringPayload(ValueMemory* vm, int32_t slot);
// AssignValue(top, cell).
inline int PushCellCopy(ValueMemory* vm, int32_t source) {
    const int32_t cell = NewTopCell(vm);
    if (cell == 0) return kErrInsufficientMemory;
    return AssignValue(vm, cell, source);
}
// Moves the cell's value onto the stack and frees the cell.
int PushCellMove(ValueMemory* vm, int32_t cell);

// ---- Popping ---------------------------------------------------------------------------------

// The cell of the popped entry (the entry keeps its value until the slot is pushed again).
inline int32_t PopCell(ValueMemory* vm) {
    assert(vm->stack.position > 0);
    return vm->stack.slots[vm->stack.position--];
}
// Drops the arguments a built-in does not read (those written first lie deepest).
inline void DropArguments(ValueMemory* vm, int32_t count) {
    for (int32_t i = 0; i < count; ++i) PopCell(vm);
}
// Decimal text read as an integer; bad text -3009 reported; other errors reported.
int PopInt(ValueMemory* vm, int32_t* out);
// The same with texts read by the number-text rule (ValueToIntNumber); errors reported.
int PopIntNumber(ValueMemory* vm, int32_t* out);
// Converts the cell to its text in place and returns it. Deleted: -3066 halts; empty: -3071
// halts; a reference copies its target's text (-3015 halts when there is none); containers and
// pointers: their text, or the conversion error halts.
int CellAsString(ValueMemory* vm, int32_t cell, const lstr** out);
// The popped value as text, converted in place (CellAsString). Inline: a string needs nothing.
inline int PopString(ValueMemory* vm, const lstr** out) {
    const int32_t cell = PopCell(vm);
    if (Cell(vm, cell).type != kCellString) return CellAsString(vm, cell, out);
    *out = CellString(vm, cell);
    return 0;
}
// Null for an empty value, else as PopString.
int PopOptionalString(ValueMemory* vm, const lstr** out);
int PeekString(ValueMemory* vm, const lstr** out);
int PopBool(ValueMemory* vm, int32_t* out);
// The cell the entry stands for: a reference's target, else the stack cell itself.
int32_t PopCellIndex(ValueMemory* vm);
// A call target: an integer (*is_index = true, a command's names index) or a function pointer
// (*is_index = false); with allow_empty an empty text gives the integer 0. Anything else halts
// with -3084.
int PopCallTarget(ValueMemory* vm, bool* is_index, int32_t* value, bool allow_empty);

// ---- Options ---------------------------------------------------------------------------------

// Strips blanks and tabs from both ends of the text and upper-cases it (in place); empty keeps
// *letter; else its first character must be in the alphabet (-3015 otherwise, returned).
int MatchOptionLetter(char* letter, const char* alphabet, lstr* text);
// Pops the value and matches a copy of its text; the caller reports a non-zero result.
int PopOptionLetter(ValueMemory* vm, char* letter, const char* alphabet);
// Bit n - 1 for the letter at 1-based position n of the alphabet; -3030 for a letter outside it.
int32_t OptionLettersToBits(const lstr* text, const char* alphabet);
// PopString, then OptionLettersToBits; a failure is reported and returned as -3015.
int PopOptionBits(ValueMemory* vm, int32_t* bits, const char* alphabet);
int32_t OptionTextToBits(const char* text, const char* alphabet);

// ---- Status ----------------------------------------------------------------------------------

// rc (cell 1) := value, and the last status; returns the value.
int32_t SetMacroRc(ValueMemory* vm, int32_t value);
// Negative: reported (its result returned); else SetMacroRc.
int32_t SetRcOrReport(ValueMemory* vm, int32_t value);
// The number-text rule on a text; bad text -3009 reported and returned.
int NumberTextToInt(ValueMemory* vm, const lstr* text, int32_t* out);

// ---- Maintenance -----------------------------------------------------------------------------

// Appends n slots with new cells holding the empty string; 0, -3002 or -3012 (at the maximum).
int AddStackCells(ValueMemory* vm, int32_t n);
// Frees the cells of the last n - 1 slots (never slot 0) and removes the slots.
void ReleaseStackCells(ValueMemory* vm, int32_t n);
// After a resource halt: gives back the spare cells above the live top.
void TrimEvalStack(ValueMemory* vm);

}  // namespace engine
