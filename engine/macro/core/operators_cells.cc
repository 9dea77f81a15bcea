/*
 * Runs the operator instructions by passing their work on to built-ins or to the Hot helpers.
 * Operators without inline operands pass only the value memory, since their operands wait on the
 * evaluation stack; variable updates first resolve the cell named in the p-code. The Hot helpers
 * get the whole interpreter. Results returned by the built-ins are dropped here, because a failing
 * built-in has already reported its error or halted with it.
 */
#include "engine/macro/core/operators_cells.h"

#include "common/error_codes.h"
#include "engine/macro/core/hot_cells.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/operators.h"
#include "engine/macro/modules/module_format.h"

namespace engine {

namespace {

// The cell a two-byte variable operand names; 0 (reported) for an operand that names none.
int32_t VariableOperand(Interpreter& in) {
    // Cell 0 doubles as the failure value, so callers test the result and skip the update after
    // the error is reported.
    const int32_t cell = in.VariableCell(in.FetchU16());
    if (cell == 0) in.ReportMacroError(kErrIllegalOpcode);
    return cell;
}

}  // namespace

void OpConcat(Interpreter& in) {
    BuiltinConcat(in.vm, false);
}
void OpConcatReversed(Interpreter& in) {
    BuiltinConcat(in.vm, true);
}
void OpAdd(Interpreter& in) {
    HotAdd(in);
}
void OpSubtract(Interpreter& in) {
    HotSubtract(in);
}
void OpDivide(Interpreter& in) {
    BuiltinDivide(in.vm);
}
void OpMultiply(Interpreter& in) {
    BuiltinMultiply(in.vm);
}
void OpIntQuotient(Interpreter& in) {
    BuiltinIntQuotient(in.vm);
}
void OpRemainder(Interpreter& in) {
    HotRemainder(in);
}

template <int kCell>
void OpIntArithmetic(Interpreter& in) {
    BuiltinIntArithmetic(in.vm, kCell);
}

// The string comparisons 33 to 38 take this same route as the numeric ones; only the template
// argument tells them apart.
template <int kCell>
void OpCompareBranch(Interpreter& in) {
    HotCompareBranch<kCell>(in);
}

// The header declares these instantiations extern, so other units link against the ones made here.
// A new cell number needs a line in both places.
template void OpIntArithmetic<20>(Interpreter&);
template void OpIntArithmetic<21>(Interpreter&);
template void OpIntArithmetic<22>(Interpreter&);
template void OpIntArithmetic<23>(Interpreter&);
template void OpIntArithmetic<24>(Interpreter&);
template void OpIntArithmetic<25>(Interpreter&);
template void OpIntArithmetic<26>(Interpreter&);
template void OpCompareBranch<27>(Interpreter&);
template void OpCompareBranch<28>(Interpreter&);
template void OpCompareBranch<29>(Interpreter&);
template void OpCompareBranch<30>(Interpreter&);
template void OpCompareBranch<31>(Interpreter&);
template void OpCompareBranch<32>(Interpreter&);
template void OpCompareBranch<33>(Interpreter&);
template void OpCompareBranch<34>(Interpreter&);
template void OpCompareBranch<35>(Interpreter&);
template void OpCompareBranch<36>(Interpreter&);
template void OpCompareBranch<37>(Interpreter&);
template void OpCompareBranch<38>(Interpreter&);

void OpNegate(Interpreter& in) {
    BuiltinNegate(in.vm);
}
void OpPower(Interpreter& in) {
    BuiltinPower(in.vm);
}
void OpComplement(Interpreter& in) {
    BuiltinComplement(in.vm);
}
void OpShiftLeft(Interpreter& in) {
    BuiltinShift(in.vm, false);
}
void OpShiftRight(Interpreter& in) {
    BuiltinShift(in.vm, true);
}

void OpIncrement(Interpreter& in) {
    if (const int32_t cell = VariableOperand(in)) BuiltinIncrement(in.vm, cell);
}
void OpDecrement(Interpreter& in) {
    if (const int32_t cell = VariableOperand(in)) BuiltinDecrement(in.vm, cell);
}
// Unlike the decrement below, this reads no operand itself: the variable is still unread when
// HotIntIncrement takes over.
void OpIntIncrement(Interpreter& in) {
    HotIntIncrement(in);
}
void OpIntDecrement(Interpreter& in) {
    if (const int32_t cell = VariableOperand(in)) BuiltinIntDecrement(in.vm, cell);
}

void OpCompoundAssign(Interpreter& in) {
    // The operator byte precedes the variable in the p-code, so it must be fetched first, even if
    // the variable then turns out to be invalid.
    const uint8_t op = in.FetchByte();
    if (const int32_t cell = VariableOperand(in)) BuiltinCompoundAssign(in.vm, op, cell);
}
void OpIntCompoundAssign(Interpreter& in) {
    const uint8_t op = in.FetchByte();
    if (const int32_t cell = VariableOperand(in)) BuiltinIntCompoundAssign(in.vm, op, cell);
}

void OpRoundToInt(Interpreter& in) {
    BuiltinRoundToInt(in.vm);
}
void OpIsInt(Interpreter& in) {
    BuiltinIsInt(in.vm);
}
void OpIsNumber(Interpreter& in) {
    BuiltinIsNumber(in.vm);
}

}  // namespace engine
