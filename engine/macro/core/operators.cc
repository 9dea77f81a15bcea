/*
 * Carries out arithmetic, comparison, bit and shift operators on cells held in a ValueMemory,
 * mostly taking operands from its evaluation stack. Built-ins with an integer fast path first test
 * whether the operands are integers in a range where plain 32-bit arithmetic cannot overflow, and
 * write the answer straight into a stack cell or variable. Other operands are popped and go
 * through the ...Values functions, which turn cells into decimal operands and leave an integer or
 * a text in a local result. Deliver then has that result pushed or stored and reports errors. The
 * integer-only operators bypass decimal arithmetic and wrap modulo 2^32 instead.
 */
#include "engine/macro/core/operators.h"

#include <cassert>
#include <cstring>

#include "common/error_codes.h"
#include "engine/macro/core/eval_stack.h"

namespace engine {

namespace {

using PointerText = LstrBuf<16>;

// The value of a cell as the decimal arithmetic reads it (references followed). Pointer texts
// ("@n", "&n") are written into `buffer`.
DecimalOperand OperandOf(ValueMemory* vm, int32_t cell, PointerText* buffer) {
    // Dereferencing comes first because a stack entry or variable may be a reference, and the type
    // switch below has to see the value it leads to.
    const int32_t value = Deref(vm, cell);
    switch (Cell(vm, value).type) {
        case kCellInt:
            return DecimalOperand::Int(Cell(vm, value).payload);
        case kCellString:
            return DecimalOperand::Text(CellString(vm, value));
        case kCellVarPointer:
        case kCellFuncPointer: {
            const lstr* text = nullptr;
            // The text may lie in the caller's buffer, so that buffer must outlive the operand,
            // and two operands need a buffer each or the second would overwrite the first. If no
            // text can be made, the operand falls through to NoText and the decimal routine
            // decides on the error.
            if (ValueToText(vm, value, &text, buffer) == 0) return DecimalOperand::Text(text);
            break;
        }
        default:
            break;
    }
    return DecimalOperand::NoText();
}

// An operand of a bit operation: an integer, or text with the integer reading of numbers.
int BitOperand(ValueMemory* vm, int32_t cell, int32_t* out) {
    const int32_t value = Deref(vm, cell);
    switch (Cell(vm, value).type) {
        case kCellInt:
            *out = Cell(vm, value).payload;
            return 0;
        case kCellString:
            return DecimalTextToInt(CellString(vm, value), out);
        // Pointers are refused here, although OperandOf gives them a text for decimal arithmetic.
        default:
            return kErrInvalidNumberArgument;
    }
}

// Follows references, so a reference to an integer counts as an integer. On false, value is left
// untouched; callers must then not rely on it.
bool IsIntCell(ValueMemory* vm, int32_t cell, int32_t* value) {
    const ValueCell& c = Cell(vm, Deref(vm, cell));
    if (c.type != kCellInt) return false;
    *value = c.payload;
    return true;
}

// Slots are used from index 1 and position is the index of the top one, so position 0 means an
// empty stack. The cell returned may still be a reference.
int32_t TopSlotCell(ValueMemory* vm) {
    assert(vm->stack.position >= 1);
    return vm->stack.slots[vm->stack.position];
}
// Gives the left operand of a binary operator without popping: operands are pushed left first, so
// the right one is on top. Needs two entries on the stack.
int32_t BelowTopSlotCell(ValueMemory* vm) {
    assert(vm->stack.position >= 2);
    return vm->stack.slots[vm->stack.position - 1];
}

// Text matters only when the result is not an integer; for an integer result the value field is
// used and text is ignored.
int PushResult(ValueMemory* vm, const DecimalResult& result, const lstr* text) {
    if (result.type == kDecimalResultInt) return PushInt(vm, result.value);
    return PushLstr(vm, text);
}

// The counterpart of PushResult for updates of a variable: it writes into an existing cell and
// leaves the stack alone. The caller passes a cell that is already dereferenced.
int StoreResult(ValueMemory* vm, int32_t cell, const DecimalResult& result, const lstr* text) {
    if (result.type == kDecimalResultInt) {
        SetCellInt(vm, cell, result.value);
        return 0;
    }
    return AssignLstr(vm, cell, text);
}

// After a decimal operation: an error is reported and nothing delivered; an overflow delivers
// the text and is then reported.
template <typename Fn>
int Deliver(ValueMemory* vm, int status, Fn deliver) {
    // Overflow is let through at this point because the operation still produced a usable text.
    // With any other error deliver never runs, so nothing is pushed and a variable keeps its old
    // value.
    if (status != 0 && status != kErrNumericOverflow) return ReportValueError(vm, status);
    const int delivered = deliver();
    // A failed delivery takes precedence: its error is reported in place of a pending overflow, so
    // at most one error is reported per operation.
    if (delivered != 0) return ReportValueError(vm, delivered);
    if (status != 0) return ReportValueError(vm, status);
    return 0;
}

using ValuesFn = int (*)(ValueMemory*, DecimalResult*, int32_t, int32_t, lstr*);

// Both operands popped, the result of fn pushed.
int BinaryFallback(ValueMemory* vm, ValuesFn fn) {
    // The right operand was pushed last and comes off first; swapping these two pops would turn 7
    // - 3 into 3 - 7.
    const int32_t right = PopCell(vm);
    const int32_t left = PopCell(vm);
    DecimalResult result;
    DecimalText text;
    // The result is built in local storage and pushed only after fn has finished reading both
    // popped operands. After an overflow the stack is one entry shorter, as after success; after
    // another error from fn both operands are gone and nothing replaces them.
    const int status = fn(vm, &result, left, right, text);
    return Deliver(vm, status, [&] { return PushResult(vm, result, text); });
}

// These small wrappers fix the operation or mode argument so that the functions fit ValuesFn;
// BuiltinCompoundAssign calls them directly as well.
int AddValues(ValueMemory* vm, DecimalResult* r, int32_t a, int32_t b, lstr* t) {
    return AddSubCompareValues(vm, r, a, b, t, kDecimalAdd);
}
int SubtractValues(ValueMemory* vm, DecimalResult* r, int32_t a, int32_t b, lstr* t) {
    return AddSubCompareValues(vm, r, a, b, t, kDecimalSubtract);
}
int QuotientValues(ValueMemory* vm, DecimalResult* r, int32_t a, int32_t b, lstr* t) {
    return DivValues(vm, r, a, b, t, kDivideQuotient);
}
int IntQuotientValues(ValueMemory* vm, DecimalResult* r, int32_t a, int32_t b, lstr* t) {
    return DivValues(vm, r, a, b, t, kDivideInteger);
}
int RemainderValues(ValueMemory* vm, DecimalResult* r, int32_t a, int32_t b, lstr* t) {
    return DivValues(vm, r, a, b, t, kDivideRemainder);
}

// Both operands integers for a fast path: their values.
bool BothInts(ValueMemory* vm, int32_t* left, int32_t* right) {
    // The test stops at a left operand that is no integer, and left may be set even when the
    // answer is false. Nothing is popped, so the caller can still take the decimal path with the
    // stack intact.
    return IsIntCell(vm, BelowTopSlotCell(vm), left) && IsIntCell(vm, TopSlotCell(vm), right);
}

// The fast path's result replaces the left entry; the right is popped.
int ReplaceLeft(ValueMemory* vm, int32_t value) {
    // The write must precede the pop: once the top is gone, BelowTopSlotCell would name a
    // different slot.
    SetCellInt(vm, BelowTopSlotCell(vm), value);
    PopCell(vm);
    return 0;
}

// Wrapping 32-bit arithmetic for the integer-only operators; ops are the bytes of cell 115.
// False for a zero divisor.
bool WrapIntOp(uint8_t op, int32_t a, int32_t b, int32_t* out) {
    // Unsigned arithmetic wraps by definition where signed overflow would be undefined: 2147483647
    // + 1 becomes -2147483648.
    const uint32_t ua = uint32_t(a);
    const uint32_t ub = uint32_t(b);
    switch (op) {
        case '*':
            *out = int32_t(ua * ub);
            return true;
        case '+':
            *out = int32_t(ua + ub);
            return true;
        case '-':
            *out = int32_t(ua - ub);
            return true;
        case '|':
            *out = int32_t(ua | ub);
            return true;
        case '&':
            *out = int32_t(ua & ub);
            return true;
        case '^':
            *out = int32_t(ua ^ ub);
            return true;
        case '/':
        // Both division bytes behave alike here, since the quotient of two integers is cut toward
        // zero in either case: -7 / 2 gives -3.
        case 'I':
            // Leaves out unset, so a caller must look at the return value before using it. The
            // line after it answers INT32_MIN / -1 directly, because that quotient, 2147483648,
            // does not fit and the division would be undefined.
            if (b == 0) return false;
            *out = (a == INT32_MIN && b == -1) ? INT32_MIN : a / b;
            return true;
        // An unknown op yields the left operand unchanged and counts as success.
        default:
            *out = a;
            return true;
    }
}

// op ('&', '|' or '^') on two bit operands (BitOperand); the operands' error, else 0.
int BitValues(ValueMemory* vm, int32_t left, int32_t right, uint8_t op, int32_t* out) {
    int32_t a = 0;
    int32_t b = 0;
    int status = BitOperand(vm, left, &a);
    // The right operand is read only if the left one was good, so when both are bad the left one's
    // error is returned.
    if (status == 0) status = BitOperand(vm, right, &b);
    if (status == 0) WrapIntOp(op, a, b, out);
    return status;
}

}  // namespace

// ---- Values ----------------------------------------------------------------------------------

int ValueToDecimal(ValueMemory* vm, int32_t cell, DecimalNumber* out, int32_t capacity,
                   int32_t* room) {
    // Stricter than OperandOf: pointers are an invalid number here, not text. Capacity is passed
    // on only for text, since an integer is converted without it.
    const int32_t value = Deref(vm, cell);
    switch (Cell(vm, value).type) {
        case kCellInt:
            IntToDecimal(Cell(vm, value).payload, out, room);
            return 0;
        case kCellString: {
            int32_t overflow = 0;
            // Two outcomes are kept apart: text that is no number fails the parse, while a number
            // that is too large parses and comes back as the overflow status with out filled by
            // the parser.
            if (ParseDecimal(CellString(vm, value), out, capacity, room, &overflow) != 0) {
                return kErrInvalidNumberArgument;
            }
            return overflow;
        }
        default:
            return kErrInvalidNumberArgument;
    }
}

int AddSubCompareValues(ValueMemory* vm, DecimalResult* result, int32_t left, int32_t right,
                        lstr* text, int32_t operation) {
    PointerText leftBuffer;
    PointerText rightBuffer;
    const DecimalOperand l = OperandOf(vm, left, &leftBuffer);
    // Cell 0 stands for "no second operand" and is passed on as a null pointer. StepVariable uses
    // this form to add or subtract one, and BuiltinIsNumber uses it to try a single value.
    if (right == 0) return AddSubCompareDecimal(result, l, nullptr, text, operation);
    const DecimalOperand r = OperandOf(vm, right, &rightBuffer);
    return AddSubCompareDecimal(result, l, &r, text, operation);
}

// Only computes: popping the operands, delivering the result and reporting the returned status are
// left to the caller, as with the other ...Values functions.
int MulValues(ValueMemory* vm, DecimalResult* result, int32_t left, int32_t right, lstr* text) {
    PointerText leftBuffer;
    PointerText rightBuffer;
    return MulDecimal(result, OperandOf(vm, left, &leftBuffer), OperandOf(vm, right, &rightBuffer),
                      text);
}

int DivValues(ValueMemory* vm, DecimalResult* result, int32_t left, int32_t right, lstr* text,
              int32_t mode) {
    // A buffer per side is needed because both operands may be pointers whose texts are in use at
    // the same time.
    PointerText leftBuffer;
    PointerText rightBuffer;
    return DivDecimal(result, OperandOf(vm, left, &leftBuffer), OperandOf(vm, right, &rightBuffer),
                      text, mode);
}

int PowValues(ValueMemory* vm, DecimalResult* result, int32_t left, int32_t right, lstr* text) {
    PointerText leftBuffer;
    PointerText rightBuffer;
    return PowDecimal(result, OperandOf(vm, left, &leftBuffer), OperandOf(vm, right, &rightBuffer),
                      text);
}

// Complements after the integer reading, so the text "5" gives -6. On an error out is not written.
int NotValue(ValueMemory* vm, int32_t cell, int32_t* out) {
    int32_t v = 0;
    const int status = BitOperand(vm, cell, &v);
    if (status == 0) *out = ~v;
    return status;
}

int32_t ShiftLeftInt(int32_t value, int32_t count) {
    // Only counts above 31 clear the value. A negative count passes this test and is reduced to
    // its low five bits: -1 shifts by 31, -32 by 0.
    if (count > 31) return 0;
    return int32_t(uint32_t(value) << (uint32_t(count) & 31u));
}

int32_t ShiftRightInt(int32_t value, int32_t count) {
    // Counts above 31 are held at 31, which leaves just the sign: shifting by 40 gives 0 for a
    // non-negative value and -1 for a negative one. Negative counts are masked as in ShiftLeftInt.
    const int32_t bits = count > 31 ? 31 : int32_t(uint32_t(count) & 31u);
    return value >> bits;  // arithmetic: the sign propagates
}

// Reads the left operand before the right, so its error wins, and leaves out unwritten on failure.
int ShiftValues(ValueMemory* vm, int32_t left, int32_t right, bool shiftRight, int32_t* out) {
    int32_t a = 0;
    int32_t b = 0;
    int status = BitOperand(vm, left, &a);
    if (status == 0) status = BitOperand(vm, right, &b);
    if (status == 0) *out = shiftRight ? ShiftRightInt(a, b) : ShiftLeftInt(a, b);
    return status;
}

// ---- Arithmetic built-ins --------------------------------------------------------------------

int BuiltinConcat(ValueMemory* vm, bool reversed) {
    // A string entry is used as it stands; anything else is turned into text in place.
    const lstr* right = nullptr;
    const lstr* left = nullptr;
    // The right string is on top and is popped first. If that fails, the left one is not popped
    // here.
    int status = PopString(vm, &right);
    if (status == 0) status = PopString(vm, &left);
    if (status != 0) return status;
    // Only the order of joining changes, not the order of popping: with "ab" below "cd", the plain
    // form gives "abcd" and the reversed one "cdab".
    const lstr* first = reversed ? right : left;
    const lstr* second = reversed ? left : right;
    // Summed in 64 bits because two valid lengths can exceed 32: 2000000000 + 2000000000 would
    // wrap negative and slip past the limit check below.
    const int64_t length = int64_t(first->len) + second->len;
    if (length > INT32_MAX - 8) return ReportValueError(vm, kErrOutOfStringSpace);
    int32_t cell = 0;
    status = AllocStringCell(vm, int32_t(length), &cell);
    if (status != 0) return status;
    // String blocks never move when the pool grows, so first and second are still good.
    lstr* joined = CellString(vm, cell);
    std::memcpy(joined->text(), first->text(), size_t(first->len));
    std::memcpy(joined->text() + first->len, second->text(), size_t(second->len));
    // The length excludes the terminator, which is written one position past the last character.
    joined->len = int32_t(length);
    joined->text()[length] = '\0';
    return PushCellMove(vm, cell);
}

int BuiltinAdd(ValueMemory* vm) {
    int32_t a = 0;
    int32_t b = 0;
    // InSmall has to bound both operands tightly enough that a + b cannot overflow; larger
    // integers take the decimal path, which can answer with text.
    if (BothInts(vm, &a, &b) && InSmall(a) && InSmall(b)) return ReplaceLeft(vm, a + b);
    return BinaryFallback(vm, AddValues);
}

int BuiltinSubtract(ValueMemory* vm) {
    int32_t a = 0;
    int32_t b = 0;
    // The same bound serves subtraction, as a - b is no larger in magnitude than the two
    // magnitudes added.
    if (BothInts(vm, &a, &b) && InSmall(a) && InSmall(b)) return ReplaceLeft(vm, a - b);
    return BinaryFallback(vm, SubtractValues);
}

int BuiltinDivide(ValueMemory* vm) {
    // There is no integer fast path because the quotient of two integers need not be an integer,
    // as with 7 / 2.
    return BinaryFallback(vm, QuotientValues);
}

int BuiltinMultiply(ValueMemory* vm) {
    int32_t a = 0;
    int32_t b = 0;
    // With four-digit operands the largest product is 9999 * 9999 = 99980001, well inside 32 bits.
    // Widening the bounds past 46340 would let a * b overflow.
    if (BothInts(vm, &a, &b) && a >= -9999 && a <= 9999 && b >= -9999 && b <= 9999) {
        return ReplaceLeft(vm, a * b);
    }
    return BinaryFallback(vm, MulValues);
}

int BuiltinIntQuotient(ValueMemory* vm) {
    int32_t a = 0;
    int32_t b = 0;
    // Two cases are kept from the machine division: a zero divisor, and INT32_MIN / -1, whose
    // quotient 2147483648 does not fit. Both go to the decimal routine instead.
    if (BothInts(vm, &a, &b) && b != 0 && !(a == INT32_MIN && b == -1)) {
        return ReplaceLeft(vm, a / b);
    }
    return BinaryFallback(vm, IntQuotientValues);
}

int BuiltinRemainder(ValueMemory* vm) {
    int32_t a = 0;
    int32_t b = 0;
    // Only a zero divisor needs the decimal path. The sign follows the dividend, so -7 and 3 leave
    // -1.
    if (BothInts(vm, &a, &b) && b != 0) {
        return ReplaceLeft(vm, int32_t(int64_t(a) % b));  // INT32_MIN % -1 is 0
    }
    return BinaryFallback(vm, RemainderValues);
}

int BuiltinPower(ValueMemory* vm) {
    // Integer operands too are raised in decimal; there is no fast path.
    return BinaryFallback(vm, PowValues);
}

int BuiltinIntArithmetic(ValueMemory* vm, int32_t cell) {
    // Indexed by cell - 20, so the order is fixed by the cell numbers: cell 23 picks entry 3, '-',
    // and with 7 below 3 on the stack pushes 4.
    static constexpr uint8_t kOps[] = {'*', '+', '/', '-', '|', '&', '^'};  // cells 20 to 26
    assert(cell >= 20 && cell <= 26);
    int32_t right = 0;
    int32_t left = 0;
    int status = PopInt(vm, &right);
    if (status != 0) {
        PopCell(vm);  // the left operand goes too: the operator pushes nothing
        return status;
    }
    if ((status = PopInt(vm, &left)) != 0) return status;
    int32_t value = 0;
    if (!WrapIntOp(kOps[cell - 20], left, right, &value)) {
        // Both operands are already popped at this point and no result is pushed.
        return HaltValueError(vm, kErrDivideByZero);
    }
    return PushInt(vm, value);
}

int BuiltinNegate(ValueMemory* vm) {
    const int32_t top = TopSlotCell(vm);
    int32_t v = 0;
    // INT32_MIN is excluded because its negation, 2147483648, does not fit 32 bits; it is computed
    // as a decimal instead.
    if (IsIntCell(vm, top, &v) && v != INT32_MIN) {
        SetCellInt(vm, top, -v);
        return 0;
    }
    const int32_t cell = PopCell(vm);
    PointerText buffer;
    // Negation of other values is the subtraction 0 - operand, so text numbers, overflow and
    // errors are treated as in BuiltinSubtract.
    const DecimalOperand operand = OperandOf(vm, cell, &buffer);
    DecimalResult result;
    DecimalText text;
    const int status =
        AddSubCompareDecimal(&result, DecimalOperand::Int(0), &operand, text, kDecimalSubtract);
    return Deliver(vm, status, [&] { return PushResult(vm, result, text); });
}

int BuiltinComplement(ValueMemory* vm) {
    const int32_t top = TopSlotCell(vm);
    int32_t v = 0;
    // Needs no range limit, unlike negation: the complement of a 32-bit integer always fits, 0
    // giving -1 and INT32_MIN giving INT32_MAX.
    if (IsIntCell(vm, top, &v)) {
        SetCellInt(vm, top, ~v);
        return 0;
    }
    const int32_t cell = PopCell(vm);
    const int status = NotValue(vm, cell, &v);
    if (status != 0) return ReportValueError(vm, status);
    return PushInt(vm, v);
}

int BuiltinShift(ValueMemory* vm, bool shiftRight) {
    int32_t a = 0;
    int32_t b = 0;
    // Integers of any size and count qualify, because the shift helpers bring the count into range
    // themselves.
    if (BothInts(vm, &a, &b)) {
        return ReplaceLeft(vm, shiftRight ? ShiftRightInt(a, b) : ShiftLeftInt(a, b));
    }
    const int32_t right = PopCell(vm);
    const int32_t left = PopCell(vm);
    int32_t value = 0;
    const int status = ShiftValues(vm, left, right, shiftRight, &value);
    if (status != 0) return ReportValueError(vm, status);
    return PushInt(vm, value);
}

// ---- Compare-and-branch ----------------------------------------------------------------------

int BuiltinCompareBranch(ValueMemory* vm, int32_t cell, bool* taken) {
    assert(cell >= 27 && cell <= 32);
    *taken = false;
    const int32_t right = Deref(vm, PopCell(vm));
    const int32_t left = Deref(vm, PopCell(vm));
    // Every path's difference fits 32 bits: two non-negative integers, a comparison's sign or
    // an equality's 0 or 1.
    int32_t difference = 0;
    int32_t a = 0;
    int32_t b = 0;
    // Both must be non-negative: then a - b lies between -INT32_MAX and INT32_MAX. With mixed
    // signs it could wrap, as 2147483647 - (-1) would, and send the branch the wrong way.
    if (IsIntCell(vm, left, &a) && IsIntCell(vm, right, &b) && a >= 0 && b >= 0) {
        difference = a - b;
    } else {
        DecimalResult result;
        DecimalText text;
        const int status = AddSubCompareValues(vm, &result, left, right, text, kDecimalCompare);
        // An overflow is not treated as a failure here, since the comparison still leaves its
        // answer in result.value.
        if (status != 0 && status != kErrNumericOverflow) {
            // A value without text: only equality can be asked of it.
            if (cell != 27 && cell != 28) return ReportValueError(vm, kErrInvalidArgument);
            // Only 0 or not 0 matters to the equality cells 27 and 28, so 1 simply means
            // "different" and implies no order.
            difference = ValuesEqual(vm, left, right) ? 0 : 1;
        } else {
            difference = result.value;
        }
    }
    *taken = IntBranchTaken(cell, difference, 0);
    return 0;
}

int BuiltinStringCompareBranch(ValueMemory* vm, int32_t cell, bool* taken) {
    assert(cell >= 33 && cell <= 38);
    *taken = false;
    const lstr* right = nullptr;
    const lstr* left = nullptr;
    int status = PopString(vm, &right);
    if (status == 0) status = PopString(vm, &left);
    if (status != 0) return status;
    // Equality is settled without working out an order. Cell 34 is the negation of cell 33, which
    // the second comparison with 33 expresses.
    if (cell == 33 || cell == 34) {
        *taken = LstrEqual(left, right) == (cell == 33);
        return 0;
    }
    // Only the sign of order is used, and it describes left relative to right.
    const int order = CompareLstr(left, right);
    switch (cell) {
        case 35:
            *taken = order > 0;
            break;
        case 36:
            *taken = order < 0;
            break;
        case 37:
            *taken = order >= 0;
            break;
        default:
            *taken = order <= 0;
            break;
    }
    if (cell == 36) return PushInt(vm, *taken ? 1 : 0);
    return 0;
}

// ---- Variable updates ------------------------------------------------------------------------

namespace {

// variable = variable + step (step +1 or -1) in decimal when the integer fast path is out.
int StepVariable(ValueMemory* vm, int32_t variable, int32_t step, int32_t limit) {
    // The reference is resolved once, so that the value read and the cell written are the same
    // variable.
    variable = Deref(vm, variable);
    int32_t v = 0;
    // Limit is the one integer that cannot take the step: INT32_MAX going up, INT32_MIN going
    // down. It falls to decimal arithmetic, so 2147483647 steps to 2147483648 as text rather than
    // wrapping.
    if (IsIntCell(vm, variable, &v) && v != limit) {
        SetCellInt(vm, variable, v + step);
        return 0;
    }
    DecimalResult result;
    DecimalText text;
    const int status = AddSubCompareValues(vm, &result, variable, 0, text,
                                           step > 0 ? kDecimalAdd : kDecimalSubtract);
    // The new value is complete in local storage before the variable is overwritten, which matters
    // because the variable's own text was the operand.
    return Deliver(vm, status, [&] { return StoreResult(vm, variable, result, text); });
}

// Unlike StepVariable this always leaves an integer and wraps at the limits: INT32_MAX plus 1
// becomes INT32_MIN.
int WrapStepVariable(ValueMemory* vm, int32_t variable, int32_t step) {
    variable = Deref(vm, variable);
    int32_t v = 0;
    // An integer cell skips the conversion. If the conversion fails the variable is left as it
    // was.
    if (!IsIntCell(vm, variable, &v) && ValueToInt(vm, variable, &v) != 0) {
        return ReportValueError(vm, kErrInvalidNumberArgument);
    }
    // A step of -1 becomes 4294967295 as unsigned, and adding that modulo 2^32 is the same as
    // subtracting 1.
    SetCellInt(vm, variable, int32_t(uint32_t(v) + uint32_t(step)));
    return 0;
}

}  // namespace

int BuiltinIncrement(ValueMemory* vm, int32_t variable) {
    // Passes the largest integer as the limit, the only one for which v + 1 would overflow.
    return StepVariable(vm, variable, 1, INT32_MAX);
}

int BuiltinDecrement(ValueMemory* vm, int32_t variable) {
    return StepVariable(vm, variable, -1, INT32_MIN);
}

int BuiltinIntIncrement(ValueMemory* vm, int32_t variable) {
    return WrapStepVariable(vm, variable, 1);
}

int BuiltinIntDecrement(ValueMemory* vm, int32_t variable) {
    return WrapStepVariable(vm, variable, -1);
}

int BuiltinCompoundAssign(ValueMemory* vm, uint8_t op, int32_t variable) {
    variable = Deref(vm, variable);
    // The value is popped before op is examined, so the stack shrinks by one even for an op that
    // changes nothing.
    const int32_t value = Deref(vm, PopCell(vm));
    int32_t bits = 0;
    int status = 0;
    switch (op) {
        case '&':
        case '|':
        case '^':
            // Bit operations finish here because their result is an integer that needs neither
            // decimal arithmetic nor Deliver. The variable is written only after both operands
            // were read successfully.
            status = BitValues(vm, variable, value, op, &bits);
            if (status != 0) return ReportValueError(vm, status);
            SetCellInt(vm, variable, bits);
            return 0;
        case '*':
        case '+':
        case '-':
        case '/':
        case 'I':
            break;
        default:
            return 0;  // not produced by the compiler: the variable stays
    }
    DecimalResult result;
    DecimalText text;
    switch (op) {
        case '*':
            status = MulValues(vm, &result, variable, value, text);
            break;
        case '+':
            status = AddValues(vm, &result, variable, value, text);
            break;
        case '-':
            // The variable is the left operand, which matters for subtraction and division: a
            // variable holding 10 with 3 on the stack becomes 7.
            status = SubtractValues(vm, &result, variable, value, text);
            break;
        case '/':
            status = QuotientValues(vm, &result, variable, value, text);
            break;
        default:
            status = IntQuotientValues(vm, &result, variable, value, text);
            break;
    }
    // On an overflow the variable does receive the new text before the error is reported; on other
    // arithmetic errors it keeps its old value.
    return Deliver(vm, status, [&] { return StoreResult(vm, variable, result, text); });
}

int BuiltinIntCompoundAssign(ValueMemory* vm, uint8_t op, int32_t variable) {
    variable = Deref(vm, variable);
    int32_t value = 0;
    int status = PopInt(vm, &value);
    if (status != 0) return status;
    int32_t current = 0;
    if (ValueToInt(vm, variable, &current) != 0) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    // The variable becomes an integer before the operation, so a zero divisor still leaves it
    // converted: text "12" ends up as the integer 12. An unknown op has the same effect, as
    // WrapIntOp then returns current.
    SetCellInt(vm, variable, current);
    int32_t updated = 0;
    if (!WrapIntOp(op, current, value, &updated)) {
        return HaltValueError(vm, kErrDivideByZero);
    }
    SetCellInt(vm, variable, updated);
    return 0;
}

// ---- Number tests ----------------------------------------------------------------------------

int BuiltinRoundToInt(ValueMemory* vm) {
    // The entry stays on the stack and is rounded in place, so there is no pop or push, and an
    // integer needs no work at all.
    const int32_t value = Deref(vm, TopSlotCell(vm));
    switch (Cell(vm, value).type) {
        case kCellInt:
            return 0;
        case kCellString: {
            int32_t rounded = 0;
            if (RoundTextToInt(CellString(vm, value), &rounded) != 0) {
                return HaltValueError(vm, kErrInvalidNumberArgument);
            }
            SetCellInt(vm, value, rounded);  // the variable itself when the top is a reference
            return 0;
        }
        default:
            return ReportValueError(vm, kErrInvalidNumberArgument);
    }
}

int BuiltinIsInt(ValueMemory* vm) {
    const int32_t cell = PopCell(vm);
    // The popped entry is replaced by the answer, 1 or 0, so the stack depth stays the same.
    return PushInt(vm, IsIntValue(vm, cell) ? 1 : 0);
}

int BuiltinIsNumber(ValueMemory* vm) {
    const int32_t top = TopSlotCell(vm);
    int32_t v = 0;
    if (IsIntCell(vm, top, &v)) {
        // The answer goes into the stack entry's own cell, not the dereferenced one that
        // BuiltinRoundToInt writes to.
        SetCellInt(vm, top, 1);
        return 0;
    }
    const int32_t cell = PopCell(vm);
    DecimalResult result;
    DecimalText text;
    // The addition is only a trial: its result is thrown away and the status tells whether the
    // value reads as a number. Overflow counts as yes, since only a number can be too large. No
    // error is reported for other values; they simply give 0.
    const int status = AddSubCompareValues(vm, &result, cell, 0, text, kDecimalAdd);
    return PushInt(vm, status == 0 || status == kErrNumericOverflow ? 1 : 0);
}

}  // namespace engine
