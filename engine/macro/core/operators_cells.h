// The opcode-table handlers of the operator cells: each decodes its operands at the instruction
// pointer (variable operands, operator bytes, branch offsets) and hands the work to the
// operator built-ins of operators.h. Compare-and-branch cells jump here and poll the break key.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

void OpConcat(Interpreter& in);          // 11
void OpConcatReversed(Interpreter& in);  // 12
void OpAdd(Interpreter& in);             // 13
void OpSubtract(Interpreter& in);        // 14
void OpDivide(Interpreter& in);          // 16
void OpMultiply(Interpreter& in);        // 17
void OpIntQuotient(Interpreter& in);     // 18
void OpRemainder(Interpreter& in);       // 19
// 20 to 26: the integer-only operators.
template <int kCell>
void OpIntArithmetic(Interpreter& in);
// 27 to 32: numeric compare-and-branch; 33 to 38: string compare-and-branch.
template <int kCell>
void OpCompareBranch(Interpreter& in);
void OpNegate(Interpreter& in);             // 40
void OpPower(Interpreter& in);              // 55
void OpComplement(Interpreter& in);         // 67
void OpShiftLeft(Interpreter& in);          // 95
void OpShiftRight(Interpreter& in);         // 96
void OpIncrement(Interpreter& in);          // 97: variable
void OpDecrement(Interpreter& in);          // 98: variable
void OpCompoundAssign(Interpreter& in);     // 113: operator byte, variable
void OpIntCompoundAssign(Interpreter& in);  // 115: operator byte, variable
void OpIntIncrement(Interpreter& in);       // 118: variable
void OpIntDecrement(Interpreter& in);       // 119: variable
void OpRoundToInt(Interpreter& in);         // 122
void OpIsInt(Interpreter& in);              // 123
void OpIsNumber(Interpreter& in);           // 305

extern template void OpIntArithmetic<20>(Interpreter&);
extern template void OpIntArithmetic<21>(Interpreter&);
extern template void OpIntArithmetic<22>(Interpreter&);
extern template void OpIntArithmetic<23>(Interpreter&);
extern template void OpIntArithmetic<24>(Interpreter&);
extern template void OpIntArithmetic<25>(Interpreter&);
extern template void OpIntArithmetic<26>(Interpreter&);
extern template void OpCompareBranch<27>(Interpreter&);
extern template void OpCompareBranch<28>(Interpreter&);
extern template void OpCompareBranch<29>(Interpreter&);
extern template void OpCompareBranch<30>(Interpreter&);
extern template void OpCompareBranch<31>(Interpreter&);
extern template void OpCompareBranch<32>(Interpreter&);
extern template void OpCompareBranch<33>(Interpreter&);
extern template void OpCompareBranch<34>(Interpreter&);
extern template void OpCompareBranch<35>(Interpreter&);
extern template void OpCompareBranch<36>(Interpreter&);
extern template void OpCompareBranch<37>(Interpreter&);
extern template void OpCompareBranch<38>(Interpreter&);

}  // namespace engine
