// The built-ins of tree controls (517 to 591, those the table names). Trees belong to the
// controls layer, which sits above the interpreter and installs the bodies when the program
// starts; until then each cell answers -3014 "Illegal opcode", as an unwired cell would. Every
// cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

class Interpreter;

inline constexpr int32_t kFirstTreeCell = 517;
inline constexpr int32_t kLastTreeCell = 591;

using TreeControlBody = int (*)(Interpreter& in, int32_t argc);

// Installs the body of one opcode (null: unwired again); returns the one it replaces. An
// opcode outside 517..591 is ignored.
TreeControlBody SetTreeControlBuiltin(int32_t opcode, TreeControlBody body);

void RunTreeControlBuiltin(Interpreter& in, int32_t opcode);

template <int32_t kOpcode>
void OpTreeControl(Interpreter& in) {
    static_assert(kOpcode >= kFirstTreeCell && kOpcode <= kLastTreeCell);
    RunTreeControlBuiltin(in, kOpcode);
}
