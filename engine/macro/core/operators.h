// The macro language's operators: arithmetic with integer fast paths and a decimal fallback,
// plain 32-bit integer arithmetic, bit operations, concatenation, compare-and-branch, variable
// updates and number tests.
//
// Binary operators find the left operand below the right one on the evaluation stack; both are
// read after following references. In the fast paths the left entry itself is overwritten and
// the right popped; otherwise both are popped and the result pushed (an integer as an integer,
// a decimal result as text). An operator that fails reports its error (through the value
// memory's hooks), pushes nothing and leaves its variable unchanged.
//
// Operands that the interpreter decodes from the p-code come in as arguments: a variable operand
// as the cell it names, an operator byte as `op`. Compare-and-branch built-ins answer whether
// the branch is taken; reading the offset, jumping and polling the break key afterwards are the
// interpreter's. Every built-in returns 0 or the error that stopped it (already reported or
// halted with).
//
// Wrapping integer results are computed in unsigned 32-bit arithmetic, so no operator relies on
// signed overflow; INT32_MIN / -1 and its remainder never trap.
#pragma once

#include <cstdint>

#include "engine/macro/core/decimal_arithmetic.h"
#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// ---- Values ----------------------------------------------------------------------------------
// Results follow decimal_arithmetic.h: an integer, or text in `text` (kDecimalTextSize bytes).
// Errors are returned, not reported.

// The cell's value as a number: an integer exactly (exponent 0, INT32_MIN included), a string
// parsed with `capacity` digits (*room gets the capacity left), anything else
// kErrInvalidNumberArgument. An exponent out of range still converts, with kErrNumericOverflow.
int ValueToDecimal(ValueMemory* vm, int32_t cell, DecimalNumber* out, int32_t capacity,
                   int32_t* room);

// A zero right cell stands for the integer 1.
int AddSubCompareValues(ValueMemory* vm, DecimalResult* result, int32_t left, int32_t right,
                        lstr* text, int32_t operation);
int MulValues(ValueMemory* vm, DecimalResult* result, int32_t left, int32_t right, lstr* text);
int DivValues(ValueMemory* vm, DecimalResult* result, int32_t left, int32_t right, lstr* text,
              int32_t mode);
int PowValues(ValueMemory* vm, DecimalResult* result, int32_t left, int32_t right, lstr* text);

// Bit operations: an operand is an integer or a text that reads as an integer with exponent 0;
// anything else is kErrInvalidNumberArgument.
int NotValue(ValueMemory* vm, int32_t cell, int32_t* out);
int ShiftValues(ValueMemory* vm, int32_t left, int32_t right, bool shiftRight, int32_t* out);

// The shift rules: left, a count above 31 gives 0, any other count shifts by its low five bits;
// right (sign-propagating), a count above 31 shifts by 31, any other by its low five bits.
int32_t ShiftLeftInt(int32_t value, int32_t count);
int32_t ShiftRightInt(int32_t value, int32_t count);

// Whether compare-and-branch cell 27..32 (=, <>, <, >, <=, >=) takes its branch for a and b.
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

// ---- Built-ins (cell numbers in the opcode table) ---------------------------------------------

int BuiltinConcat(ValueMemory* vm, bool reversed);  // 11, 12 (reversed: right then left)
int BuiltinAdd(ValueMemory* vm);                    // 13
int BuiltinSubtract(ValueMemory* vm);               // 14
int BuiltinDivide(ValueMemory* vm);                 // 16
int BuiltinMultiply(ValueMemory* vm);               // 17
int BuiltinIntQuotient(ValueMemory* vm);            // 18
int BuiltinRemainder(ValueMemory* vm);              // 19
// 20 multiply, 21 add, 22 divide, 23 subtract, 24 or, 25 and, 26 exclusive-or, in wrapping
// 32-bit arithmetic over PopInt operands; a zero divisor halts with kErrDivideByZero.
int BuiltinIntArithmetic(ValueMemory* vm, int32_t cell);
// 27 =, 28 <>, 29 <, 30 >, 31 <=, 32 >=: numbers numerically, other texts as texts; arrays and
// other values without text: deep equality for 27 and 28, kErrInvalidArgument for the others.
int BuiltinCompareBranch(ValueMemory* vm, int32_t cell, bool* taken);
// 33 ==, 34 !==, 35 >>, 36 << (also pushes 1 or 0), 37 >>=, 38 <<=: texts as they stand.
int BuiltinStringCompareBranch(ValueMemory* vm, int32_t cell, bool* taken);
int BuiltinNegate(ValueMemory* vm);                  // 40
int BuiltinPower(ValueMemory* vm);                   // 55
int BuiltinComplement(ValueMemory* vm);              // 67
int BuiltinShift(ValueMemory* vm, bool shiftRight);  // 95, 96

int BuiltinIncrement(ValueMemory* vm, int32_t variable);     // 97
int BuiltinDecrement(ValueMemory* vm, int32_t variable);     // 98
int BuiltinIntIncrement(ValueMemory* vm, int32_t variable);  // 118
int BuiltinIntDecrement(ValueMemory* vm, int32_t variable);  // 119
// 113: variable = variable op value (the value popped); op is one of '&', '*', '+', '-', '/',
// 'I' (integer quotient), '^', '|'. Any other byte leaves the variable unchanged.
int BuiltinCompoundAssign(ValueMemory* vm, uint8_t op, int32_t variable);
// 115: the same operators in wrapping 32-bit arithmetic; '/' and 'I' both truncate.
int BuiltinIntCompoundAssign(ValueMemory* vm, uint8_t op, int32_t variable);

int BuiltinRoundToInt(ValueMemory* vm);  // 122
int BuiltinIsInt(ValueMemory* vm);       // 123
int BuiltinIsNumber(ValueMemory* vm);    // 305

}  // namespace engine
