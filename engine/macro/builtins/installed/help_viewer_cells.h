// The help viewer's built-ins (470 to 478 and 499 to 507). Their bodies live with the help
// viewer above the interpreter and are installed when the program starts; until then each
// cell answers -3014 "Illegal opcode", as an unwired cell would. Every cell reads its argument
// count and hands it on.
#pragma once

#include <cstdint>

class Interpreter;

inline constexpr int32_t kFirstHelpCell = 470;
inline constexpr int32_t kLastHelpCell = 507;

using HelpViewerBody = int (*)(Interpreter& in, int32_t argc);

// Installs the body of one opcode of the family (null: unwired again); returns the one it
// replaces. An opcode outside 470..478 and 499..507 is ignored.
HelpViewerBody SetHelpViewerBuiltin(int32_t opcode, HelpViewerBody body);

void RunHelpViewerBuiltin(Interpreter& in, int32_t opcode);

template <int32_t kOpcode>
void OpHelpViewer(Interpreter& in) {
    static_assert((kOpcode >= 470 && kOpcode <= 478) || (kOpcode >= 499 && kOpcode <= 507));
    RunHelpViewerBuiltin(in, kOpcode);
}
