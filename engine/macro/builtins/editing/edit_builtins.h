// The built-ins that edit at the cursor of the current view: cursor moves in and between lines,
// rubout and delete char, whole-line reading and editing, splitting and joining lines, deleting
// and reading text by bytes, and undo and redo.
//
// Each works on the current window and halts the macro with -2073 "This property or method is
// not allowed on this object" when that window has no view. Bad option letters and argument
// shapes halt with -3015 "Invalid argument". Counts are read as decimal numbers.
//
// The Builtin* functions take the values on the stack (argc as the instruction's count byte
// says) and push or set what the built-in gives; the Op* handlers read their operands.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

int BuiltinCursorVertical(ValueMemory* vm, int32_t argc, bool down);  // 179, 180: [count [, x]]
// 181 begin line, 187 left, 188 right, 183/184 previous/next tab stop, 189 delete char,
// 190 rubout: rc.
int BuiltinCursorInLine(ValueMemory* vm, int (*operation)());
int BuiltinInsertLine(ValueMemory* vm);                           // 146: text; rc
int BuiltinGetLine(ValueMemory* vm, int32_t variable);            // 147: into the variable
int BuiltinDeleteLine(ValueMemory* vm);                           // 148: rc
int BuiltinReplaceLine(ValueMemory* vm);                          // 149: text; rc
int BuiltinGetText(ValueMemory* vm, int32_t argc);                // 202: [count [, offset]]
int BuiltinLineLength(ValueMemory* vm, int32_t argc);             // 482: [with line end]
int BuiltinCheckView(ValueMemory* vm);                            // 483
int BuiltinSplitLine(ValueMemory* vm);                            // 487: column
int BuiltinJoinLine(ValueMemory* vm);                             // 488: pushes the status
int BuiltinDeleteText(ValueMemory* vm, int32_t argc);             // 489: [count [, "C"]]
// 490: text [, raw flag [, line-end string of one or two characters]]; pushes the status.
int BuiltinInsertText(ValueMemory* vm, int32_t argc);
int BuiltinUndoStatus(ValueMemory* vm, int32_t argc);             // 382: [letter U or R]
int BuiltinUndo(ValueMemory* vm, int32_t argc);                   // 215: [letter U, R, S or C]

void OpCursorUp(Interpreter& in);
void OpCursorDown(Interpreter& in);
void OpBeginLine(Interpreter& in);
void OpPreviousTabStop(Interpreter& in);
void OpNextTabStop(Interpreter& in);
void OpCursorLeft(Interpreter& in);
void OpCursorRight(Interpreter& in);
void OpDeleteChar(Interpreter& in);
void OpRubout(Interpreter& in);
void OpInsertLine(Interpreter& in);
void OpGetLine(Interpreter& in);
void OpDeleteLine(Interpreter& in);
void OpReplaceLine(Interpreter& in);
void OpGetText(Interpreter& in);
void OpLineLength(Interpreter& in);
void OpCheckView(Interpreter& in);
void OpSplitLine(Interpreter& in);
void OpJoinLine(Interpreter& in);
void OpDeleteText(Interpreter& in);
void OpInsertText(Interpreter& in);
void OpUndoStatus(Interpreter& in);
void OpUndo(Interpreter& in);

}  // namespace engine
