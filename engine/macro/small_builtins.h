// Small built-ins of the message-line module: the process id, debug output, and two stack
// shuffles that exchange the stack's cell slots in place (no value is copied but the one 50
// pushes).
#pragma once

#include <cstdint>

struct ValueMemory;
class Interpreter;

int BuiltinProcessId(ValueMemory* vm);        // 387
int BuiltinDebugPrint(ValueMemory* vm);       // 289: text to the debug window
int BuiltinSwapTopTwo(ValueMemory* vm);       // 114: a b -> b a
int BuiltinCopyTopUnderTwo(ValueMemory* vm);  // 50: a b -> b a b

void OpProcessId(Interpreter& in);
void OpDebugPrint(Interpreter& in);
void OpSwapTopTwo(Interpreter& in);
void OpCopyTopUnderTwo(Interpreter& in);
