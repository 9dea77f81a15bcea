// Built-ins 385 (start a macro timer), 417 (kill one) and 418 (the idle time as decimal text).
// Timers tick on the front end's utility window and their records belong to the object model,
// which installs the bodies when the program starts; until then each cell answers -3014
// "Illegal opcode", as an unwired cell would. Each cell reads its argument count and hands it
// on.
#pragma once

#include <cstdint>

class Interpreter;

struct MacroTimerBuiltins {
    int (*start)(Interpreter& in, int32_t argc) = nullptr;      // 385
    int (*kill)(Interpreter& in, int32_t argc) = nullptr;       // 417
    int (*idle_text)(Interpreter& in, int32_t argc) = nullptr;  // 418
};

// Installs the bodies; returns the ones they replace.
MacroTimerBuiltins SetMacroTimerBuiltins(MacroTimerBuiltins builtins);

void OpStartMacroTimer(Interpreter& in);  // 385: count byte
void OpKillMacroTimer(Interpreter& in);   // 417: count byte
void OpIdleTimeText(Interpreter& in);     // 418: count byte
