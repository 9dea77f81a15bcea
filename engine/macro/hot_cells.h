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
// Cells the dispatch loop calls directly (out of line) rather than through the table: a call
// and its return alternate with the cells above, and a direct call predicts where an indirect
// one through the table does not.
inline constexpr uint8_t kOpReturn = 2;
inline constexpr uint8_t kOpCallSymbol = 4;
inline constexpr uint8_t kOpDrop = 56;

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

// Each cell works on the caller's copy of the instruction pointer and of the interpreter's
// value memory (the dispatch loop keeps both in registers). Before anything out of line that can read or move it (an error, a full
// built-in, a stack that must grow, the break poll's report) the copy is written back to the
// frame, and read again afterwards: a halt or a call may have replaced the frame.
namespace hot_cells {

// Runs `slow` with the frame's ip current, and takes back whatever ip it left.
template <typename F>
inline void WithFrameIp(Interpreter& in, const uint8_t*& ip, F slow) {
    in.frame.ip = ip;
    slow();
    ip = in.frame.ip;
}

// The break poll after a loop's branch: counting inline; a pending request or the 400th poll
// goes to the full check (the same steps as Interpreter::CheckBreakKey).
inline void PollAfterBranch(Interpreter& in, const uint8_t*& ip) {
    if (!in.break_checking) return;
    if (!in.break_requested && in.break_polls + 1 < kBreakPollInterval) {
        ++in.break_polls;
        return;
    }
    WithFrameIp(in, ip, [&] { in.CheckBreakKey(); });
}

// A push of an integer into the next slot when it exists; false when the stack must grow.
inline bool TryPushInt(ValueMemory* vm, int32_t value) {
    PointerArray& stack = vm->stack;
    const int32_t top = stack.position + 1;
    if (top >= stack.count) return false;
    stack.position = top;
    SetCellInt(vm, stack.slots[top], value);
    return true;
}

}  // namespace hot_cells

inline void HotPushVariable(Interpreter& in, const uint8_t*& ip, ValueMemory* vm) {
    using namespace hot_cells;
    const int32_t cell = in.VariableCell(GetU16(ip));
    ip += 2;
    if (!cell) return WithFrameIp(in, ip, [&] { in.ReportMacroError(kErrIllegalOpcode); });
    const ValueCell from = Cell(vm, cell);
    if (from.type == kCellInt && TryPushInt(vm, from.payload)) return;
    WithFrameIp(in, ip, [&] { PushCellCopy(vm, cell); });
}

inline void HotPushInt(Interpreter& in, const uint8_t*& ip, ValueMemory* vm) {
    using namespace hot_cells;
    const int32_t v = int32_t(GetU32(ip));
    ip += 4;
    if (TryPushInt(vm, v)) return;
    WithFrameIp(in, ip, [&] { PushInt(vm, v); });
}

inline void HotPushShort(Interpreter& in, const uint8_t*& ip, ValueMemory* vm) {
    using namespace hot_cells;
    const int32_t v = GetI16(ip);
    ip += 2;
    if (TryPushInt(vm, v)) return;
    WithFrameIp(in, ip, [&] { PushInt(vm, v); });
}

inline void HotStore(Interpreter& in, const uint8_t*& ip, ValueMemory* vm) {
    using namespace hot_cells;
    const int32_t target = in.VariableCell(GetU16(ip));
    ip += 2;
    const int32_t cell = PopCell(vm);
    if (!target) return WithFrameIp(in, ip, [&] { in.ReportMacroError(kErrIllegalOpcode); });
    if (Cell(vm, cell).type == kCellReference) {
        WithFrameIp(in, ip, [&] { AssignValue(vm, target, Cell(vm, cell).payload); });
    } else if (target != cell) {
        std::swap(Cell(vm, target), Cell(vm, cell));
    }
}

inline void HotAdd(Interpreter& in, const uint8_t*& ip, ValueMemory* vm) {
    using namespace hot_cells;
    int32_t a = 0, b = 0;
    if (TopTwoInts(vm, &a, &b) && InSmall(a) && InSmall(b)) return ReplaceTopTwo(vm, a + b);
    WithFrameIp(in, ip, [&] { BuiltinAdd(vm); });
}

inline void HotSubtract(Interpreter& in, const uint8_t*& ip, ValueMemory* vm) {
    using namespace hot_cells;
    int32_t a = 0, b = 0;
    if (TopTwoInts(vm, &a, &b) && InSmall(a) && InSmall(b)) return ReplaceTopTwo(vm, a - b);
    WithFrameIp(in, ip, [&] { BuiltinSubtract(vm); });
}

inline void HotRemainder(Interpreter& in, const uint8_t*& ip, ValueMemory* vm) {
    using namespace hot_cells;
    int32_t a = 0, b = 0;
    if (TopTwoInts(vm, &a, &b) && b > 0) return ReplaceTopTwo(vm, a % b);
    WithFrameIp(in, ip, [&] { BuiltinRemainder(vm); });
}

// Cells 27..38. The offset is passed over first, so an error never leaves ip inside the
// instruction.
template <int kCell>
inline void HotCompareBranch(Interpreter& in, const uint8_t*& ip, ValueMemory* vm) {
    using namespace hot_cells;
    const uint8_t* offset = ip;
    ip += 2;
    bool taken = false;
    int32_t a = 0, b = 0;
    // Non-negative integers compare exactly as the decimal comparison would.
    if (kCell <= 32 && TopTwoInts(vm, &a, &b) && a >= 0 && b >= 0) {
        vm->stack.position -= 2;
        taken = IntBranchTaken(kCell, a, b);
    } else {
        int status = 0;
        WithFrameIp(in, ip, [&] {
            status = kCell <= 32 ? BuiltinCompareBranch(vm, kCell, &taken)
                                 : BuiltinStringCompareBranch(vm, kCell, &taken);
        });
        if (status != 0) return;
    }
    if (taken) ip = offset + GetI16(offset);
    if (kCell != 33 && kCell != 34) PollAfterBranch(in, ip);
}

inline void HotIntIncrement(Interpreter& in, const uint8_t*& ip, ValueMemory* vm) {
    using namespace hot_cells;
    const int32_t cell = in.VariableCell(GetU16(ip));
    ip += 2;
    if (cell == 0) return WithFrameIp(in, ip, [&] { in.ReportMacroError(kErrIllegalOpcode); });
    ValueCell& c = Cell(vm, cell);
    if (c.type == kCellInt) {
        WriteCell(c, kCellInt, int32_t(uint32_t(c.payload) + 1u));
        return;
    }
    WithFrameIp(in, ip, [&] { BuiltinIntIncrement(vm, cell); });
}

// The opcode table's handlers: the same bodies on the frame's own ip.
#define NX_HOT_CELL_ON_FRAME(name)                   \
    inline void name(Interpreter& in) {              \
        const uint8_t* ip = in.frame.ip;             \
        name(in, ip, in.vm);                         \
        in.frame.ip = ip;                            \
    }
NX_HOT_CELL_ON_FRAME(HotPushVariable)
NX_HOT_CELL_ON_FRAME(HotPushInt)
NX_HOT_CELL_ON_FRAME(HotPushShort)
NX_HOT_CELL_ON_FRAME(HotStore)
NX_HOT_CELL_ON_FRAME(HotAdd)
NX_HOT_CELL_ON_FRAME(HotSubtract)
NX_HOT_CELL_ON_FRAME(HotRemainder)
NX_HOT_CELL_ON_FRAME(HotIntIncrement)
#undef NX_HOT_CELL_ON_FRAME

template <int kCell>
inline void HotCompareBranch(Interpreter& in) {
    const uint8_t* ip = in.frame.ip;
    HotCompareBranch<kCell>(in, ip, in.vm);
    in.frame.ip = ip;
}
