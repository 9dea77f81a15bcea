// The bodies of the cells that loops spend their time in: pushing variables and constants,
// storing, integer add, subtract and remainder, integer compare-and-branch and the wrapping
// increment. Each is the one definition of its cell: the opcode table's handler calls it, and
// the dispatch loop calls it directly (inlined) for these opcode bytes, so both routes do the
// same thing.
//
// The integer paths are taken only on plain integer cells (never references); anything else
// goes to the full built-in, which checks again, follows references and takes its own fast or
// decimal path, so the result is the same either way.
#pragma once

#include <cstdint>

#include "common/error_codes.h"
#include "engine/macro/decimal_arithmetic.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/module_format.h"
#include "engine/macro/operators.h"
#include "engine/macro/value_cell.h"

// Opcode bytes of the cells below (the opcode table checks them against its handlers).
inline constexpr uint8_t kOpPushVariable = 6;
inline constexpr uint8_t kOpAdd = 13;
inline constexpr uint8_t kOpSubtract = 14;
inline constexpr uint8_t kOpRemainder = 19;
inline constexpr uint8_t kOpBranchEqual = 27;  // 27..32: = <> < > <= >=
inline constexpr uint8_t kOpBranchGreaterOrEqual = 32;
inline constexpr uint8_t kOpStore = 41;
inline constexpr uint8_t kOpPushInt = 57;
inline constexpr uint8_t kOpPushShort = 58;
inline constexpr uint8_t kOpIntIncrement = 118;

namespace hot_cells {

// The top two entries when both are plain integer cells.
inline bool TopTwoInts(ValueMemory* vm, int32_t* left, int32_t* right) {
    const int32_t top = vm->stack.position;
    if (top < 2) return false;
    const ValueCell& l = Cell(vm, vm->stack.slots[top - 1]);
    const ValueCell& r = Cell(vm, vm->stack.slots[top]);
    if (l.type != kCellInt || r.type != kCellInt) return false;
    *left = l.payload;
    *right = r.payload;
    return true;
}

// The result replaces the left entry (an integer cell: nothing to free); the right is popped.
inline void ReplaceTopTwo(ValueMemory* vm, int32_t value) {
    const int32_t top = vm->stack.position--;
    WriteCell(Cell(vm, vm->stack.slots[top - 1]), kCellInt, value);
}

inline bool InSmall(int32_t v) {
    return v >= -kSmallIntegerLimit && v <= kSmallIntegerLimit;
}

// Cells 27..32 on two integers.
constexpr bool IntBranchTaken(int cell, int32_t a, int32_t b) {
    switch (cell) {
        case 27:
            return a == b;
        case 28:
            return a != b;
        case 29:
            return a < b;
        case 30:
            return a > b;
        case 31:
            return a <= b;
        default:
            return a >= b;
    }
}

}  // namespace hot_cells

inline void HotPushVariable(Interpreter& in) {
    const int32_t cell = in.VariableCell(in.FetchU16());
    if (!cell) return in.ReportMacroError(kErrIllegalOpcode), void();
    PushCellCopy(in.vm, cell);
}

inline void HotPushInt(Interpreter& in) {
    const int32_t v = int32_t(GetU32(in.frame.ip));
    in.frame.ip += 4;
    PushInt(in.vm, v);
}

inline void HotPushShort(Interpreter& in) {
    PushInt(in.vm, in.FetchI16());
}

inline void HotStore(Interpreter& in) {
    const int32_t target = in.VariableCell(in.FetchU16());
    const int32_t cell = PopCell(in.vm);
    if (!target) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    if (Cell(in.vm, cell).type == kCellReference) {
        AssignValue(in.vm, target, Cell(in.vm, cell).payload);
    } else if (target != cell) {
        std::swap(Cell(in.vm, target), Cell(in.vm, cell));
    }
}

inline void HotAdd(Interpreter& in) {
    using namespace hot_cells;
    int32_t a = 0, b = 0;
    if (TopTwoInts(in.vm, &a, &b) && InSmall(a) && InSmall(b)) return ReplaceTopTwo(in.vm, a + b);
    BuiltinAdd(in.vm);
}

inline void HotSubtract(Interpreter& in) {
    using namespace hot_cells;
    int32_t a = 0, b = 0;
    if (TopTwoInts(in.vm, &a, &b) && InSmall(a) && InSmall(b)) return ReplaceTopTwo(in.vm, a - b);
    BuiltinSubtract(in.vm);
}

inline void HotRemainder(Interpreter& in) {
    using namespace hot_cells;
    int32_t a = 0, b = 0;
    if (TopTwoInts(in.vm, &a, &b) && b > 0) return ReplaceTopTwo(in.vm, a % b);
    BuiltinRemainder(in.vm);
}

// Cells 27..38. The offset is passed over first, so an error never leaves ip inside the
// instruction.
template <int kCell>
inline void HotCompareBranch(Interpreter& in) {
    using namespace hot_cells;
    const uint8_t* offset = in.frame.ip;
    in.frame.ip += 2;
    bool taken = false;
    int32_t a = 0, b = 0;
    // Non-negative integers compare exactly as the decimal comparison would.
    if (kCell <= 32 && TopTwoInts(in.vm, &a, &b) && a >= 0 && b >= 0) {
        in.vm->stack.position -= 2;
        taken = IntBranchTaken(kCell, a, b);
    } else {
        const int status = kCell <= 32 ? BuiltinCompareBranch(in.vm, kCell, &taken)
                                       : BuiltinStringCompareBranch(in.vm, kCell, &taken);
        if (status != 0) return;
    }
    if (taken) in.frame.ip = offset + GetI16(offset);
    if (kCell != 33 && kCell != 34) in.CheckBreakKey();
}

inline void HotIntIncrement(Interpreter& in) {
    const int32_t cell = in.VariableCell(in.FetchU16());
    if (cell == 0) return in.ReportMacroError(kErrIllegalOpcode), void();
    ValueCell& c = Cell(in.vm, cell);
    if (c.type == kCellInt) {
        WriteCell(c, kCellInt, int32_t(uint32_t(c.payload) + 1u));
        return;
    }
    BuiltinIntIncrement(in.vm, cell);
}
