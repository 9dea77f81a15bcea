// The built-ins that move the current view over its buffer or read and mark its cursor line:
// top and bottom, paging, points and real offsets, old line numbers, text colors, and the two
// double-byte questions. Each works on the current window and halts the macro with -2073 "This
// property or method is not allowed on this object" when that window has no view.
//
// The Builtin* functions take the values on the stack (argc as the instruction's count byte
// says) and push or set what the built-in gives; the Op* handlers read the count byte.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

int BuiltinTopOfBuffer(ValueMemory* vm);                // 177
int BuiltinBottomOfBuffer(ValueMemory* vm);             // 178: rc on a read error
int BuiltinPage(ValueMemory* vm, bool down);            // 185 down, 186 up: rc
int BuiltinQueryPoint(ValueMemory* vm, int32_t argc);   // 238: [letter S, P or L]
int BuiltinGotoPoint(ValueMemory* vm, int32_t argc);    // 239: point text [, line]: rc
int BuiltinQueryRealOffset(ValueMemory* vm);            // 553: decimal text
int BuiltinGotoRealOffset(ValueMemory* vm);             // 554: real offset
int BuiltinNumberAllOldLines(ValueMemory* vm);          // 539
int BuiltinGotoOldLine(ValueMemory* vm, int32_t argc);  // 540: [ignored,] number [, ignored]
int BuiltinSetTextColor(ValueMemory* vm);               // 541: color, count
int BuiltinTextColorAtCursor(ValueMemory* vm);          // 542
int BuiltinAllocColor(ValueMemory* vm);                 // 543
int BuiltinFreeColor(ValueMemory* vm);                  // 544: color index
int BuiltinDoubleByteActive(ValueMemory* vm);           // 484: always 0 here
int BuiltinLeadByte(ValueMemory* vm);                   // 510: one character

void OpTopOfBuffer(Interpreter& in);
void OpBottomOfBuffer(Interpreter& in);
void OpPageDown(Interpreter& in);
void OpPageUp(Interpreter& in);
void OpQueryPoint(Interpreter& in);
void OpGotoPoint(Interpreter& in);
void OpQueryRealOffset(Interpreter& in);
void OpGotoRealOffset(Interpreter& in);
void OpNumberAllOldLines(Interpreter& in);
void OpGotoOldLine(Interpreter& in);
void OpSetTextColor(Interpreter& in);
void OpTextColorAtCursor(Interpreter& in);
void OpAllocColor(Interpreter& in);
void OpFreeColor(Interpreter& in);
void OpDoubleByteActive(Interpreter& in);
void OpLeadByte(Interpreter& in);

}  // namespace engine
