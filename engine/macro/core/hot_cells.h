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

#include <array>
#include <cassert>
#include <cstdint>
#include <utility>

#include "common/error_codes.h"
#include "engine/macro/core/containers.h"
#include "engine/macro/core/decimal_arithmetic.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/core/operators.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/modules/module_format.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Opcode bytes of the cells below (the opcode table checks them against its handlers).
inline constexpr uint8_t kOpPushVariable = 6;
inline constexpr uint8_t kOpAdd = 13;
inline constexpr uint8_t kOpSubtract = 14;
inline constexpr uint8_t kOpRemainder = 19;
inline constexpr uint8_t kOpIntAdd = 21;  // wrapping integer add and subtract
inline constexpr uint8_t kOpIntSubtract = 23;
inline constexpr uint8_t kOpBranchEqual = 27;  // 27..32: = <> < > <= >=
inline constexpr uint8_t kOpBranchGreaterOrEqual = 32;
inline constexpr uint8_t kOpStore = 41;
inline constexpr uint8_t kOpPushInt = 57;
inline constexpr uint8_t kOpPushShort = 58;
inline constexpr uint8_t kOpIntIncrement = 118;
// The drop cell (a pop) runs inline too. The call and return cells are called directly (out of
// line) rather than through the table: they alternate with the cells above, and a direct call
// predicts where an indirect one through the table does not.
inline constexpr uint8_t kOpDrop = 56;
inline constexpr uint8_t kOpReturn = 2;
inline constexpr uint8_t kOpCallSymbol = 4;
inline constexpr uint8_t kOpPushString = 7;
// Cells that a string variable's push may run together with (they only read the string).
inline constexpr uint8_t kOpStringLength = 68;
inline constexpr uint8_t kOpHashElementRef = 106;
// Cells the dispatch loop runs inline on their usual operands and otherwise leaves to the
// opcode table's handler (the full built-in).
inline constexpr uint8_t kOpJumpIfFalse = 10;
inline constexpr uint8_t kOpAssign = 112;
inline constexpr int32_t kCellIsEmpty = 273;  // on page 2

namespace hot_cells {

// What the cells below keep in registers while the dispatch loop runs them: ip, the stack's
// top, and the stack's and cell pool's arrays. The frame and the value memory hold the truth
// whenever anything else runs: Save writes ip and the top back before anything out of line
// (an error, a full built-in, a stack that must grow, a payload to free, the break poll's
// report), and Load takes everything back afterwards, since that may have moved ip (a halt,
// a call), the top, or either array.
struct HotState {
    const uint8_t* ip;
    int32_t top;
    // The running frame's slots from its argument base on, and how many of them a frame-slot
    // operand may name without further checks (CallFrame::operand_room). Any other operand
    // goes the full way (Interpreter::VariableCell).
    const int32_t* frame_slots;
    int32_t frame_room;
    int32_t* slots;
    ValueCell* cells;
    ValueMemory* vm;
    // Whether the run still has frames above its base. Only what runs out of line can pop
    // or unwind frames, and Load follows every such path, so the flag is always current.
    bool running;

    void Load(Interpreter& in) {
        running = in.frames.depth > in.base_depth;
        LoadFrame(in);
    }
    // Load but for the flag, where the run is known to go on.
    void LoadFrame(Interpreter& in) {
        ip = in.frame->ip;
        vm = in.vm;
        top = vm->stack.position;
        slots = vm->stack.slots;
        cells = vm->pool.cells;
        frame_slots = slots + in.frame->argument_base;
        frame_room = in.frame->operand_room;
    }
    void Save(Interpreter& in) const {
        in.frame->ip = ip;
        vm->stack.position = top;
    }
};

// Runs `slow` with the frame and value memory current, and takes back what it left. True when
// the run goes on (a frame above the level's base still runs). `slow` is a lambda marked always
// inline: the dispatch loop is past the compiler's growth limit for inlining, and a lambda
// left as a call would hold the state's address, which keeps the whole state in memory
// throughout the loop.
template <typename F>
[[gnu::always_inline]] inline bool OutOfLine(Interpreter& in, HotState& st, F slow) {
    st.Save(in);
    slow();
    st.Load(in);
    return st.running;
}

// What a cell that may run its neighbour with it did: nothing yet (the cell goes ahead alone),
// or the pair ran and the run goes on or has ended.
enum class Pair { kNotRun, kRunGoesOn, kRunEnded };

// Whether a variable operand names a slot of the running frame that the stack has.
[[gnu::always_inline]] inline bool InFrame(const HotState& st, uint16_t operand) {
    return operand < st.frame_room;
}

// The cell a two-byte variable operand names, as Interpreter::VariableCell. (The hot cells
// change neither the frame nor the stack's arrays, so the interpreter's own state is current
// for the full way.)
[[gnu::always_inline]] inline int32_t VariableCell(Interpreter& in, const HotState& st, uint16_t operand) {
    if (!InFrame(st, operand)) return in.VariableCell(operand);
    const int32_t cell = st.frame_slots[operand];
    const ValueCell& c = st.cells[cell];
    return c.type == kCellReference ? c.payload : cell;
}

// The cell of a frame-slot operand when it holds a plain integer, the loops' usual case; null
// for a global, a slot the stack does not have, a reference or any other value (VariableCell's
// path). For such a slot VariableCell names the same cell.
[[gnu::always_inline]] inline ValueCell* FrameIntCell(const HotState& st, uint16_t operand) {
    if (!InFrame(st, operand)) return nullptr;
    ValueCell* c = &st.cells[st.frame_slots[operand]];
    return c->type == kCellInt ? c : nullptr;
}

// What a cell does with an integer pushed just before it, by opcode byte: add, subtract,
// remainder, the wrapping add and subtract and the integer compare-and-branch cells take it
// off again (with the entry below); every other cell runs alone. One table look-up and one
// jump tell them apart. (Every other cell has the highest kind, so that a switch's one range
// check sends it away.)
enum NextCell : uint8_t {
    kNextAdd,
    kNextSubtract,
    kNextRemainder,
    kNextIntAdd,
    kNextIntSubtract,
    kNextBranch,  // .. kNextBranch + 5: cells 27 .. 32
    kNextOther = kNextBranch + 6,
};
inline constexpr std::array<uint8_t, 256> kNextCells = [] {
    std::array<uint8_t, 256> kinds{};
    kinds.fill(kNextOther);
    kinds[kOpAdd] = kNextAdd;
    kinds[kOpSubtract] = kNextSubtract;
    kinds[kOpRemainder] = kNextRemainder;
    kinds[kOpIntAdd] = kNextIntAdd;
    kinds[kOpIntSubtract] = kNextIntSubtract;
    for (int cell = kOpBranchEqual; cell <= kOpBranchGreaterOrEqual; ++cell) {
        kinds[cell] = uint8_t(kNextBranch + cell - kOpBranchEqual);
    }
    return kinds;
}();

// The arithmetic cell of kind kNext (add .. int_sub) on the plain integers a and b, when it
// takes its integer path: true with the result. Otherwise false: the cell's full built-in
// must run (a result outside the small range is written as a decimal; a remainder by zero or
// a negative number has its own rules).
template <int kNext>
[[gnu::always_inline]] inline bool IntArithmetic(int32_t a, int32_t b, int32_t* result) {
    if constexpr (kNext == kNextRemainder) {
        if (b <= 0) return false;
        *result = a % b;
    } else if constexpr (kNext == kNextIntAdd) {
        *result = int32_t(uint32_t(a) + uint32_t(b));
    } else if constexpr (kNext == kNextIntSubtract) {
        *result = int32_t(uint32_t(a) - uint32_t(b));
    } else {
        static_assert(kNext == kNextAdd || kNext == kNextSubtract);
        if (!InSmall(a) || !InSmall(b)) return false;
        *result = kNext == kNextAdd ? a + b : a - b;
    }
    return true;
}

// Whether the cell holds an array or a hash table. Freeing one frees its element cells, which
// runs out of line; what any other cell owns is at most a string's share or block, whose
// release touches neither the stack nor the cell pool and so runs on the cached state.
[[gnu::always_inline]] inline bool HoldsContainer(const HotState& st, int32_t cell) {
    const int32_t type = st.cells[cell].type;
    return type == kCellArray || type == kCellHash;
}

// WriteCell of an integer, for the cells below. The integer is first made to sit in a 32-bit
// register: in the dispatch loop the compiler may keep a result in a stack slot, and would
// then read it back with a 64-bit load to build the cell's word (the shift drops the high
// half), a load the processor cannot forward from the 32-bit store just made, which stalls
// every iteration of an arithmetic loop.
[[gnu::always_inline]] inline void WriteIntCell(ValueCell& cell, int32_t value) {
    asm("" : "+r"(value));
    WriteCell(cell, kCellInt, value);
}

// SetCellInt on the cached arrays. (Freeing a payload reports nothing: the run goes on.)
[[gnu::always_inline]] inline void SetInt(Interpreter& in, HotState& st, int32_t cell, int32_t value) {
    const int32_t type = st.cells[cell].type;
    // (An integer, the usual case, is told apart first.)
    if (type != kCellInt && OwnsPayload(type)) {
        if (HoldsContainer(st, cell)) {
            OutOfLine(in, st, [&] [[gnu::always_inline]] { FreeCellPayload(st.vm, cell); });
        } else {
            FreeCellPayload(st.vm, cell);
        }
    }
    WriteIntCell(st.cells[cell], value);
}

// A push of an integer into the next slot when it exists; false when the stack must grow.
[[gnu::always_inline]] inline bool TryPushInt(Interpreter& in, HotState& st, int32_t value) {
    if (st.top + 1 >= st.vm->stack.count) return false;
    ++st.top;
    if (st.top > st.vm->stack_high_water) st.vm->stack_high_water = st.top;
    SetInt(in, st, st.slots[st.top], value);
    return true;
}

// A push of a string into the next slot when it exists: the slot's cell takes a share of the
// string's block (value_cell.h); false when the stack must grow.
[[gnu::always_inline]] inline bool TryPushString(Interpreter& in, HotState& st, int32_t payload) {
    if (st.top + 1 >= st.vm->stack.count) return false;
    ++st.top;
    if (st.top > st.vm->stack_high_water) st.vm->stack_high_water = st.top;
    const int32_t cell = st.slots[st.top];
    if (HoldsContainer(st, cell)) {
        OutOfLine(in, st, [&] [[gnu::always_inline]] { ShareStringPayload(st.vm, cell, payload); });
    } else {
        ShareStringPayload(st.vm, cell, payload);
    }
    return true;
}

// The integer cell an entry's cell holds or names by a single reference (an element
// reference: a hash or array element's count), else null.
[[gnu::always_inline]] inline const ValueCell* EntryInt(const HotState& st, int32_t slot) {
    const ValueCell* c = &st.cells[st.slots[slot]];
    if (c->type == kCellReference) c = &st.cells[c->payload];
    return c->type == kCellInt ? c : nullptr;
}

// The top two entries when both are integers (plain, or an integer cell a reference names).
// The entries' own cells hold no payload either way, so a result may overwrite them.
[[gnu::always_inline]] inline bool TopTwoInts(const HotState& st, int32_t* left, int32_t* right) {
    if (st.top < 2) return false;
    const ValueCell* l = EntryInt(st, st.top - 1);
    const ValueCell* r = EntryInt(st, st.top);
    if (l == nullptr || r == nullptr) return false;
    *left = l->payload;
    *right = r->payload;
    return true;
}

// An integer result about to be pushed, when the next cell stores it into a variable that
// holds a plain integer: the variable takes the result at once and ip passes the store, and
// the result is true; the top stays where it is. (The store would only swap the entry's cell
// with the variable's, leaving a popped cell behind that nothing reads.)
[[gnu::always_inline]] inline bool StoreIntoNextVariable(Interpreter& in, HotState& st,
                                                         int32_t result) {
    if (*st.ip != kOpStore) return false;
    const uint16_t operand = GetU16(st.ip + 1);
    ValueCell* target = FrameIntCell(st, operand);
    if (target == nullptr) {
        const int32_t cell = VariableCell(in, st, operand);
        if (cell == 0 || st.cells[cell].type != kCellInt) return false;
        target = &st.cells[cell];
    }
    WriteIntCell(*target, result);
    st.ip += 3;
    return true;
}

// The same for an integer result about to replace the top entry: when it is stored, the entry
// is popped as well.
[[gnu::always_inline]] inline bool StoreIntoNextCell(Interpreter& in, HotState& st,
                                                     int32_t result) {
    if (!StoreIntoNextVariable(in, st, result)) return false;
    --st.top;
    return true;
}

// The result replaces the left entry (an integer or reference cell: nothing to free); the right
// is popped.
[[gnu::always_inline]] inline void ReplaceTopTwo(Interpreter& in, HotState& st, int32_t value) {
    --st.top;
    if (!StoreIntoNextCell(in, st, value)) WriteIntCell(st.cells[st.slots[st.top]], value);
}

// The break poll after a loop's branch: counting inline; a pending request or the 400th poll
// goes to the full check (the same steps as Interpreter::CheckBreakKey). True when the run
// goes on.
[[gnu::always_inline]] inline bool PollAfterBranch(Interpreter& in, HotState& st) {
    if (!in.break_checking) return true;
    // (A pending request has lifted the count to the last poll before the sample.)
    if (in.break_polls + 1 < kBreakPollInterval) {
        ++in.break_polls;
        return true;
    }
    return OutOfLine(in, st, [&] [[gnu::always_inline]] { in.CheckBreakKey(); });
}

[[gnu::always_inline]] inline Pair PairAfterBranch(Interpreter& in, HotState& st) {
    return PollAfterBranch(in, st) ? Pair::kRunGoesOn : Pair::kRunEnded;
}

// The branch of an integer compare-and-branch cell (27 .. 32) on a and b, both non-negative
// (which compare exactly as the decimal comparison would), with ip at its offset: ip moves to
// the target or past the offset, and the loop's break poll follows.
template <int kCell>
[[gnu::always_inline]] inline Pair BranchOnInts(Interpreter& in, HotState& st, int32_t a, int32_t b) {
    const uint8_t* offset = st.ip;
    st.ip = IntBranchTaken(kCell, a, b) ? offset + GetI16(offset) : offset + 2;
    return PairAfterBranch(in, st);
}

// An integer b about to be pushed that the next cell (of kind kNext) takes straight off again:
// add, subtract, remainder or an integer compare-and-branch on the entry below it. When both
// cells take their integer paths, runs the pair (the pushed value never reaches a cell, which
// a popped entry's cell never needs); otherwise nothing has happened and the push goes ahead as
// usual. A branch into the pair's second cell runs that cell alone, as always.
template <int kNext>
[[gnu::always_inline]] inline Pair PushIntoNextCell(Interpreter& in, HotState& st, int32_t b) {
    if (st.top < 1) return Pair::kNotRun;
    ValueCell& left = st.cells[st.slots[st.top]];
    if (left.type != kCellInt) return Pair::kNotRun;
    const int32_t a = left.payload;
    if constexpr (kNext >= kNextBranch) {
        // As HotCompareBranch: non-negative integers compare as decimals do.
        if (a < 0 || b < 0) return Pair::kNotRun;
        ++st.ip;
        --st.top;
        return BranchOnInts<kOpBranchEqual + kNext - kNextBranch>(in, st, a, b);
    } else {
        int32_t result = 0;
        if (!IntArithmetic<kNext>(a, b, &result)) return Pair::kNotRun;
        ++st.ip;
        if (!StoreIntoNextCell(in, st, result)) WriteIntCell(left, result);
        return Pair::kRunGoesOn;
    }
}

// The integer operand the cell at `at` pushes, when it pushes a constant (push_short,
// push_int) or a frame variable's plain integer: its value and the cell's length. The variable
// lies at or below the top, so the push it follows (into the slot above the top) has not
// changed it. Otherwise false.
[[gnu::always_inline]] inline bool PushedIntOperand(const HotState& st, const uint8_t* at,
                                                    int32_t* value, int* length) {
    switch (*at) {
        case kOpPushShort:
            *value = int16_t(GetU16(at + 1));
            *length = 3;
            return true;
        case kOpPushInt:
            *value = int32_t(GetU32(at + 1));
            *length = 5;
            return true;
        case kOpPushVariable: {
            const uint16_t operand = GetU16(at + 1);
            const ValueCell* c = FrameIntCell(st, operand);
            if (c == nullptr || st.frame_slots + operand > st.slots + st.top) return false;
            *value = c->payload;
            *length = 3;
            return true;
        }
        default:
            return false;
    }
}

// A variable's integer v about to be pushed, followed by cells that push a second integer
// operand (PushedIntOperand) and take both off again: while the cell after the operand's push
// is an arithmetic cell taking its integer path, the pair runs at once and its result becomes
// v (as x := (x + y) % 7 runs: push x, push y, add, push 7, mod); a compare-and-branch cell
// on two non-negative integers ends it with its branch. The result of the last arithmetic cell
// is then pushed, or stored straight into the variable of a store after it. Nothing has
// happened when not even the first pair ran. Each cell runs exactly as it would alone, with
// the same checks, so a jump onto any cell inside such a sequence runs the rest one at a time
// with the same results.
[[gnu::always_inline]] inline Pair OperateWithNextOperands(Interpreter& in, HotState& st,
                                                           int32_t v) {
    const uint8_t* const start = st.ip;
    for (;;) {
        int32_t b = 0;
        int length = 0;
        if (!PushedIntOperand(st, st.ip, &b, &length)) break;
        const uint8_t* const cell = st.ip + length;
        int32_t result = 0;
        bool ran = false;
        switch (kNextCells[*cell]) {
            case kNextAdd:
                ran = IntArithmetic<kNextAdd>(v, b, &result);
                break;
            case kNextSubtract:
                ran = IntArithmetic<kNextSubtract>(v, b, &result);
                break;
            case kNextRemainder:
                ran = IntArithmetic<kNextRemainder>(v, b, &result);
                break;
            case kNextIntAdd:
                ran = IntArithmetic<kNextIntAdd>(v, b, &result);
                break;
            case kNextIntSubtract:
                ran = IntArithmetic<kNextIntSubtract>(v, b, &result);
                break;
#define NX_BRANCH_CASE(k)                                                        \
    case kNextBranch + k:                                                        \
        /* As HotCompareBranch: non-negative integers compare as decimals do. */ \
        if (v < 0 || b < 0) break;                                               \
        st.ip = cell + 1;                                                        \
        return BranchOnInts<kOpBranchEqual + k>(in, st, v, b);
                NX_BRANCH_CASE(0)
                NX_BRANCH_CASE(1)
                NX_BRANCH_CASE(2)
                NX_BRANCH_CASE(3)
                NX_BRANCH_CASE(4)
                NX_BRANCH_CASE(5)
#undef NX_BRANCH_CASE
            default:
                break;
        }
        if (!ran) break;
        v = result;
        st.ip = cell + 1;
    }
    if (st.ip == start) return Pair::kNotRun;
    if (StoreIntoNextVariable(in, st, v) || TryPushInt(in, st, v)) return Pair::kRunGoesOn;
    return OutOfLine(in, st, [&] [[gnu::always_inline]] { PushInt(st.vm, v); }) ? Pair::kRunGoesOn
                                                                                : Pair::kRunEnded;
}

// An integer about to be pushed run together with the cell after it, when it can be: the
// cells of PushIntoNextCell, and when kOperands (the integer is a variable's), the operand
// pushes of OperateWithNextOperands.
template <bool kOperands>
[[gnu::always_inline]] inline Pair PushIntWithNextCell(Interpreter& in, HotState& st, int32_t v) {
    switch (kNextCells[*st.ip]) {
        case kNextAdd: return PushIntoNextCell<kNextAdd>(in, st, v);
        case kNextSubtract: return PushIntoNextCell<kNextSubtract>(in, st, v);
        case kNextRemainder: return PushIntoNextCell<kNextRemainder>(in, st, v);
        case kNextIntAdd:
            return PushIntoNextCell<kNextIntAdd>(in, st, v);
        case kNextIntSubtract:
            return PushIntoNextCell<kNextIntSubtract>(in, st, v);
        case kNextBranch + 0: return PushIntoNextCell<kNextBranch + 0>(in, st, v);
        case kNextBranch + 1: return PushIntoNextCell<kNextBranch + 1>(in, st, v);
        case kNextBranch + 2: return PushIntoNextCell<kNextBranch + 2>(in, st, v);
        case kNextBranch + 3: return PushIntoNextCell<kNextBranch + 3>(in, st, v);
        case kNextBranch + 4: return PushIntoNextCell<kNextBranch + 4>(in, st, v);
        case kNextBranch + 5: return PushIntoNextCell<kNextBranch + 5>(in, st, v);
        default: break;
    }
    if constexpr (kOperands) return OperateWithNextOperands(in, st, v);
    return Pair::kNotRun;
}

// A push of a reference to the cell into the next slot when it exists (the slot's cell gives
// up what it held); false when the stack must grow.
[[gnu::always_inline]] inline bool TryPushReference(Interpreter& in, HotState& st, int32_t target) {
    if (st.top + 1 >= st.vm->stack.count) return false;
    ++st.top;
    if (st.top > st.vm->stack_high_water) st.vm->stack_high_water = st.top;
    const int32_t cell = st.slots[st.top];
    if (HoldsContainer(st, cell)) {
        OutOfLine(in, st, [&] [[gnu::always_inline]] { SetCellReference(st.vm, cell, target); });
    } else {
        SetCellReference(st.vm, cell, target);
    }
    return true;
}

// A string variable's text (its cell `key`) about to be pushed as the key of the next cell,
// hash_ref of a hash-table variable: the pair pushes the element's reference at once, as
// BuiltinHashElementRef would with the key on the stack, and the key's block is never shared
// and given back. Only a variable that already holds a hash table (so not the key's own cell)
// is looked up this way: a look-up then frees no value, so the key's text stays where it is.
// (The element found last is tried first, inline; any other look-up may take a cell, so
// it runs out of line.) Otherwise nothing has happened.
[[gnu::always_inline]] inline Pair KeyIntoHashRef(Interpreter& in, HotState& st, int32_t key) {
    const uint16_t operand = GetU16(st.ip + 1);
    if (operand == 0xFFFF || st.top + 1 >= st.vm->stack.count) return Pair::kNotRun;
    int32_t table = VariableCell(in, st, operand);
    if (table == 0) return Pair::kNotRun;
    table = Deref(st.vm, table);
    if (st.cells[table].type != kCellHash) return Pair::kNotRun;
    const lstr* text = CellString(st.vm, key);
    st.ip += 3;
    int32_t element = 0;
    const HashNode* last = HashOf(st.vm, table)->last_found;
    if (last != nullptr && SameKey(last, text->text(), text->len)) {
        element = last->cell;
    } else {
        const bool goes_on = OutOfLine(in, st, [&] [[gnu::always_inline]] {
            element = FindOrAddHashElement(st.vm, table, text->text(), text->len);
        });
        // No element: the failure was reported, and the key pushed would have been popped.
        if (element == 0) return goes_on ? Pair::kRunGoesOn : Pair::kRunEnded;
    }
    const bool pushed = TryPushReference(in, st, element);
    assert(pushed);  // the slot was there before the look-up, which pushes nothing
    (void)pushed;
    return Pair::kRunGoesOn;
}

// A string variable's text (its cell `string`) about to be pushed for the next cell, when that
// cell only reads it: hash_ref with a hash-table variable (KeyIntoHashRef), or strlen, whose
// length is pushed instead (and run with the cell after it as an integer push is). Otherwise
// nothing has happened and the push goes ahead as usual.
[[gnu::always_inline]] inline Pair PushStringIntoNextCell(Interpreter& in, HotState& st,
                                                          int32_t string) {
    switch (*st.ip) {
        case kOpHashElementRef: return KeyIntoHashRef(in, st, string);
        case kOpStringLength: {
            // strlen's count byte is passed over: it measures its one argument.
            if (!TryPushInt(in, st, CellString(st.vm, string)->len)) return Pair::kNotRun;
            st.ip += 2;
            return Pair::kRunGoesOn;
        }
        default: return Pair::kNotRun;
    }
}

[[gnu::always_inline]] inline uint16_t FetchU16(HotState& st) {
    const uint16_t v = GetU16(st.ip);
    st.ip += 2;
    return v;
}

}  // namespace hot_cells

using hot_cells::HotState;

// Each cell below returns whether the run goes on: true on every path that stays inline (those
// pop or unwind no frame), the flag Load took back on every path that went out of line. The
// dispatch loop ends the run on false.

[[gnu::always_inline]] inline bool HotPushVariable(Interpreter& in, HotState& st) {
    using namespace hot_cells;
    const uint16_t operand = FetchU16(st);
    if (const ValueCell* from = FrameIntCell(st, operand)) {
        const int32_t v = from->payload;
        const Pair pair = PushIntWithNextCell<true>(in, st, v);
        if (pair != Pair::kNotRun) return pair == Pair::kRunGoesOn;
        if (TryPushInt(in, st, v)) return true;
    }
    const int32_t cell = VariableCell(in, st, operand);
    if (!cell) return OutOfLine(in, st, [&] [[gnu::always_inline]] { in.ReportMacroError(kErrIllegalOpcode); });
    const ValueCell from = st.cells[cell];
    if (from.type == kCellInt) {
        const Pair pair = PushIntWithNextCell<true>(in, st, from.payload);
        if (pair != Pair::kNotRun) return pair == Pair::kRunGoesOn;
        if (TryPushInt(in, st, from.payload)) return true;
    } else if (from.type == kCellString) {
        const Pair pair = PushStringIntoNextCell(in, st, cell);
        if (pair != Pair::kNotRun) return pair == Pair::kRunGoesOn;
        if (TryPushString(in, st, from.payload)) return true;
    }
    return OutOfLine(in, st, [&] [[gnu::always_inline]] { PushCellCopy(st.vm, cell); });
}

// push_int and push_short.
[[gnu::always_inline]] inline bool HotPushConstant(Interpreter& in, HotState& st, int32_t v) {
    using namespace hot_cells;
    const Pair pair = PushIntWithNextCell<false>(in, st, v);
    if (pair != Pair::kNotRun) return pair == Pair::kRunGoesOn;
    if (TryPushInt(in, st, v)) return true;
    return OutOfLine(in, st, [&] [[gnu::always_inline]] { PushInt(st.vm, v); });
}

[[gnu::always_inline]] inline bool HotPushInt(Interpreter& in, HotState& st) {
    const int32_t v = int32_t(GetU32(st.ip));
    st.ip += 4;
    return HotPushConstant(in, st, v);
}

[[gnu::always_inline]] inline bool HotPushShort(Interpreter& in, HotState& st) {
    return HotPushConstant(in, st, int16_t(hot_cells::FetchU16(st)));
}

[[gnu::always_inline]] inline bool HotStore(Interpreter& in, HotState& st) {
    using namespace hot_cells;
    const int32_t target = VariableCell(in, st, FetchU16(st));
    assert(st.top > 0);
    const int32_t cell = st.slots[st.top--];
    if (!target) return OutOfLine(in, st, [&] [[gnu::always_inline]] { in.ReportMacroError(kErrIllegalOpcode); });
    if (st.cells[cell].type == kCellReference) {
        return OutOfLine(in, st, [&] [[gnu::always_inline]] { AssignValue(st.vm, target, Cell(st.vm, cell).payload); });
    }
    if (target != cell) std::swap(st.cells[target], st.cells[cell]);
    return true;
}

// The drop cell's whole body: the entry is popped, its cell keeps its value.
[[gnu::always_inline]] inline bool HotDrop(HotState& st) {
    assert(st.top > 0);
    --st.top;
    return true;
}

[[gnu::always_inline]] inline bool HotAdd(Interpreter& in, HotState& st) {
    using namespace hot_cells;
    int32_t a = 0, b = 0, result = 0;
    if (TopTwoInts(st, &a, &b) && IntArithmetic<kNextAdd>(a, b, &result)) {
        ReplaceTopTwo(in, st, result);
        return true;
    }
    return OutOfLine(in, st, [&] [[gnu::always_inline]] { BuiltinAdd(st.vm); });
}

[[gnu::always_inline]] inline bool HotSubtract(Interpreter& in, HotState& st) {
    using namespace hot_cells;
    int32_t a = 0, b = 0, result = 0;
    if (TopTwoInts(st, &a, &b) && IntArithmetic<kNextSubtract>(a, b, &result)) {
        ReplaceTopTwo(in, st, result);
        return true;
    }
    return OutOfLine(in, st, [&] [[gnu::always_inline]] { BuiltinSubtract(st.vm); });
}

[[gnu::always_inline]] inline bool HotRemainder(Interpreter& in, HotState& st) {
    using namespace hot_cells;
    int32_t a = 0, b = 0, result = 0;
    if (TopTwoInts(st, &a, &b) && IntArithmetic<kNextRemainder>(a, b, &result)) {
        ReplaceTopTwo(in, st, result);
        return true;
    }
    return OutOfLine(in, st, [&] [[gnu::always_inline]] { BuiltinRemainder(st.vm); });
}

// Cells 27..38. The offset is passed over first, so an error never leaves ip inside the
// instruction.
template <int kCell>
[[gnu::always_inline]] inline bool HotCompareBranch(Interpreter& in, HotState& st) {
    using namespace hot_cells;
    constexpr bool kPolls = kCell != 33 && kCell != 34;
    const uint8_t* offset = st.ip;
    st.ip += 2;
    int32_t a = 0, b = 0;
    // Non-negative integers compare exactly as the decimal comparison would.
    if (kCell <= 32 && TopTwoInts(st, &a, &b) && a >= 0 && b >= 0) {
        st.top -= 2;
        if (IntBranchTaken(kCell, a, b)) st.ip = offset + GetI16(offset);
        return kPolls ? PollAfterBranch(in, st) : true;
    }
    bool taken = false;
    int status = 0;
    OutOfLine(in, st, [&] [[gnu::always_inline]] {
        status = kCell <= 32 ? BuiltinCompareBranch(st.vm, kCell, &taken)
                             : BuiltinStringCompareBranch(st.vm, kCell, &taken);
    });
    if (status != 0) return st.running;
    if (taken) st.ip = offset + GetI16(offset);
    if (kPolls) PollAfterBranch(in, st);
    return st.running;
}

[[gnu::always_inline]] inline bool HotIntIncrement(Interpreter& in, HotState& st) {
    using namespace hot_cells;
    const uint16_t operand = FetchU16(st);
    if (ValueCell* c = FrameIntCell(st, operand)) {
        WriteIntCell(*c, int32_t(uint32_t(c->payload) + 1u));
        return true;
    }
    const int32_t cell = VariableCell(in, st, operand);
    if (cell == 0) return OutOfLine(in, st, [&] [[gnu::always_inline]] { in.ReportMacroError(kErrIllegalOpcode); });
    ValueCell& c = st.cells[cell];
    if (c.type == kCellInt) {
        WriteIntCell(c, int32_t(uint32_t(c.payload) + 1u));
        return true;
    }
    return OutOfLine(in, st, [&] [[gnu::always_inline]] { BuiltinIntIncrement(st.vm, cell); });
}

// The cells below run inline only on their usual operands, with ip just past their opcode:
// each returns true when it ran (the run goes on), or false with nothing changed, and the
// dispatch loop then hands the cell to the opcode table's handler, which does the same on
// every operand.

// is_empty: the top entry (a value, or the cell a reference names) becomes 1 when it is
// empty, else 0.
[[gnu::always_inline]] inline bool HotIsEmpty(HotState& st) {
    if (st.top < 1) return false;
    const int32_t entry = st.slots[st.top];
    const ValueCell& c = st.cells[entry];
    const int32_t value = c.type == kCellReference ? c.payload : entry;
    const int32_t type = st.cells[value].type;
    // A longer reference chain, or an entry with a payload to free, goes the full way.
    if (type == kCellReference || OwnsPayload(c.type)) return false;
    hot_cells::WriteIntCell(st.cells[entry], type == kCellEmpty);
    return true;
}

// jump_false on an integer: pops it and jumps when it is 0 (no break poll, as the handler).
[[gnu::always_inline]] inline bool HotJumpIfFalse(HotState& st) {
    if (st.top < 1) return false;
    const ValueCell& c = st.cells[st.slots[st.top]];
    if (c.type != kCellInt) return false;
    --st.top;
    st.ip += c.payload == 0 ? GetI16(st.ip) : 2;
    return true;
}

// assign: an integer into the cell the entry below it names by a single reference (an element
// or a variable bound by reference); the two entries' slots change places, as in
// BuiltinAssign, and both are popped unless the flag byte keeps the value.
[[gnu::always_inline]] inline bool HotAssign(HotState& st) {
    if (st.top < 2) return false;
    const int32_t value = st.slots[st.top];
    const int32_t named = st.slots[st.top - 1];
    const ValueCell from = st.cells[value];
    const ValueCell& ref = st.cells[named];
    if (from.type != kCellInt || ref.type != kCellReference) return false;
    const int32_t target = ref.payload;
    const int32_t type = st.cells[target].type;
    if (type == kCellReference || OwnsPayload(type)) return false;
    hot_cells::WriteIntCell(st.cells[target], from.payload);
    st.slots[st.top] = named;
    st.slots[st.top - 1] = value;
    st.top -= *st.ip == 0 ? 2 : 1;
    ++st.ip;
    return true;
}

// push_str of a constant that the constant texts keep for this generation (constant_texts.h):
// the entry takes a share of its block, as OpPushString's push does. A constant that is not
// kept, or whose next cell is on page 2 (append may take the text itself), goes the full way.
[[gnu::always_inline]] inline bool HotPushKeptConstant(Interpreter& in, HotState& st) {
    if (st.ip[2] == kEscapePage2 || in.names == nullptr) return false;
    const int32_t payload =
        KeptConstantPayload(st.vm->constant_texts, in.frame->module->ConstantRecord(GetU16(st.ip)),
                            in.names->call_generation);
    if (payload == 0 || !hot_cells::TryPushString(in, st, payload)) return false;
    st.ip += 2;
    return true;
}

// The opcode table's handlers: the same bodies on the frame's and value memory's own state.
#define NX_HOT_CELL_ON_FRAME(name)      \
    inline void name(Interpreter& in) { \
        HotState st;                    \
        st.Load(in);                    \
        name(in, st);                   \
        st.Save(in);                    \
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
    HotState st;
    st.Load(in);
    HotCompareBranch<kCell>(in, st);
    st.Save(in);
}

}  // namespace engine
