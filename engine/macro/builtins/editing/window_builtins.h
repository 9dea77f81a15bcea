// The built-ins that move between buffers, views and windows, close views and windows and
// delete buffers. Those that need a view halt the macro with -2073 "This property or method is
// not allowed on this object" when the current window shows none.
//
// The Builtin* functions take the values on the stack (argc as the instruction's count byte
// says) and push or set what the built-in gives; the Op* handlers read the operands.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

int BuiltinActivateView(ValueMemory* vm);                          // 144: view id
int BuiltinQueryViewId(ValueMemory* vm, int32_t cell);             // 145: into the variable
int BuiltinSwitchWindow(ValueMemory* vm, int32_t argc, bool next);  // 152, 153: ["HROFM"]: rc
int BuiltinSwitchView(ValueMemory* vm, bool next);                 // 154 next, 155 previous
int BuiltinQuitView(ValueMemory* vm);                              // 156
int BuiltinSwitchBuffer(ValueMemory* vm, int32_t argc, bool next);  // 250, 251: ["HNR"]: rc
int BuiltinDeleteBuffer(ValueMemory* vm);                          // 253
int BuiltinFreeWindowNumber(ValueMemory* vm);                      // 386: pushes the number
int BuiltinCloseWindow(ValueMemory* vm, int32_t argc);  // 391: [result text [, keep flag]]
int BuiltinIsWindowValid(ValueMemory* vm);              // 423: window id: pushes 1 or 0
int BuiltinLastWindowId(ValueMemory* vm);               // 424: pushes the id
int BuiltinMoveMdiWindow(ValueMemory* vm, int32_t argc);  // 590: window id [, ignored]

void OpActivateView(Interpreter& in);
void OpQueryViewId(Interpreter& in);
void OpPreviousWindow(Interpreter& in);
void OpNextWindow(Interpreter& in);
void OpNextView(Interpreter& in);
void OpPreviousView(Interpreter& in);
void OpQuitView(Interpreter& in);
void OpNextBuffer(Interpreter& in);
void OpPreviousBuffer(Interpreter& in);
void OpDeleteBuffer(Interpreter& in);
void OpFreeWindowNumber(Interpreter& in);
void OpCloseWindow(Interpreter& in);
void OpIsWindowValid(Interpreter& in);
void OpLastWindowId(Interpreter& in);
void OpMoveMdiWindow(Interpreter& in);

}  // namespace engine
