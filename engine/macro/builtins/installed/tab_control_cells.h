// The tab control's built-ins. Their bodies live with the tab control above the interpreter and are
// installed when the program starts; until then each cell answers -3014 "Illegal opcode", as an
// unwired cell would. Every cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The cells, by the names of the opcode table: two runs of numbers.
inline constexpr int32_t kOpTabLastHit = 548;
inline constexpr int32_t kOpTabDeletePage = 549;
inline constexpr int32_t kOpTabActivePage = 550;
inline constexpr int32_t kOpTabNextRow = 551;
inline constexpr int32_t kOpTabActivatePage = 552;
inline constexpr int32_t kOpTabDescribe = 555;
inline constexpr int32_t kOpTabHitAt = 556;
inline constexpr int32_t kOpTabEnable = 557;

// True for the cells of the family: the two runs, not the cells between them.
constexpr bool IsTabControlCell(int32_t opcode) {
    return (opcode >= kOpTabLastHit && opcode <= kOpTabActivatePage) ||
           (opcode >= kOpTabDescribe && opcode <= kOpTabEnable);
}

using TabControlBody = int (*)(Interpreter& in, int32_t argc);

// Installs the body of one opcode of the family (null: unwired again); answers the one it
// replaces. An opcode outside the family is ignored.
TabControlBody SetTabControlBuiltin(int32_t opcode, TabControlBody body);

void RunTabControlBuiltin(Interpreter& in, int32_t opcode);

template <int32_t kOpcode>
void OpTabControl(Interpreter& in) {
    static_assert(IsTabControlCell(kOpcode));
    RunTabControlBuiltin(in, kOpcode);
}

}  // namespace engine
