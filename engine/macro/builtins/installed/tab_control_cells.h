// The tab control's built-ins (548 to 552 and 555 to 557). Their bodies live with the tab
// control above the interpreter and are installed when the program starts; until then each
// cell answers -3014 "Illegal opcode", as an unwired cell would. Every cell reads its argument
// count and hands it on.
#pragma once

#include <cstdint>

class Interpreter;

using TabControlBody = int (*)(Interpreter& in, int32_t argc);

// Installs the body of one opcode of the family (null: unwired again); answers the one it
// replaces. An opcode outside 548..552 and 555..557 is ignored.
TabControlBody SetTabControlBuiltin(int32_t opcode, TabControlBody body);

void RunTabControlBuiltin(Interpreter& in, int32_t opcode);

template <int32_t kOpcode>
void OpTabControl(Interpreter& in) {
    static_assert((kOpcode >= 548 && kOpcode <= 552) || (kOpcode >= 555 && kOpcode <= 557));
    RunTabControlBuiltin(in, kOpcode);
}
