// Small built-ins of the message-line module: the message line itself, the current window's
// id, the process id, debug output, and two stack shuffles that exchange the stack's cell slots
// in place (no value is copied but the one 50 pushes).
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

int BuiltinSetMessageLine(ValueMemory* vm, int32_t argc, bool sticky);  // 128, 211 (sticky)
int BuiltinClearMessageLine(ValueMemory* vm);                           // 130
// 129: with a code, the code's message text; without, the text on the message line and rc the
// sticky flag.
int BuiltinMessageText(ValueMemory* vm, int32_t argc);
int BuiltinCurrentWindowId(ValueMemory* vm);  // 135
int BuiltinProcessId(ValueMemory* vm);        // 387
int BuiltinDebugPrint(ValueMemory* vm);       // 289: text to the debug window
int BuiltinSwapTopTwo(ValueMemory* vm);       // 114: a b -> b a
int BuiltinCopyTopUnderTwo(ValueMemory* vm);  // 50: a b -> b a b

void OpSetMessageLine(Interpreter& in);
void OpSetStickyMessageLine(Interpreter& in);
void OpClearMessageLine(Interpreter& in);
void OpMessageText(Interpreter& in);
void OpCurrentWindowId(Interpreter& in);
void OpProcessId(Interpreter& in);
void OpDebugPrint(Interpreter& in);
void OpSwapTopTwo(Interpreter& in);
void OpCopyTopUnderTwo(Interpreter& in);

}  // namespace engine
