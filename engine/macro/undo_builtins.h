// The undo built-ins of the current window: undo and redo, and the undo status.
#pragma once

#include <cstdint>

struct ValueMemory;
class Interpreter;

// 215: [letter "U", "R", "S" or "C", default "U"]; rc gets the change mask or the status.
int BuiltinUndo(ValueMemory* vm, int32_t argc);
// 382: [letter "U" or "R", default "U"]; pushes the undo status of the current window.
int BuiltinUndoStatus(ValueMemory* vm, int32_t argc);

void OpUndo(Interpreter& in);
void OpUndoStatus(Interpreter& in);
