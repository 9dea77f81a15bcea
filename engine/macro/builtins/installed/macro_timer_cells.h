// The built-ins that start a macro timer, kill one and give the idle time as decimal text.
// Timers tick on the front end's utility window and their records belong to the object model,
// which installs the bodies when the program starts; until then each cell answers -3014
// "Illegal opcode", as an unwired cell would. Each cell reads its argument count and hands it
// on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpStartMacroTimer = 385;
inline constexpr int32_t kOpKillMacroTimer = 417;
inline constexpr int32_t kOpIdleTimeText = 418;

class Interpreter;

struct MacroTimerBuiltins {
    int (*start)(Interpreter& in, int32_t argc) = nullptr;
    int (*kill)(Interpreter& in, int32_t argc) = nullptr;
    int (*idle_text)(Interpreter& in, int32_t argc) = nullptr;
};

// Installs the bodies; returns the ones they replace.
MacroTimerBuiltins SetMacroTimerBuiltins(MacroTimerBuiltins builtins);

void OpStartMacroTimer(Interpreter& in);  // count byte
void OpKillMacroTimer(Interpreter& in);   // count byte
void OpIdleTimeText(Interpreter& in);     // count byte

}  // namespace engine
