// The opcode-table handlers of the string cells: each reads its argument-count byte or its
// operands at the instruction pointer and hands the work to string_builtins.h, on the engine's
// one StringBuiltins (the search and parse states of the interpreter).
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

struct StringBuiltins;
class Interpreter;

// The interpreter's search and parse states; the search API reaches the same ones.
StringBuiltins& EngineStrings();
// The memory hook of the string built-ins' matcher (the large-search question), with its context.
void SetStringMatcherMemoryHook(int (*hook)(void* context), void* context);

void OpParseAbsolutePosition(Interpreter& in);  // 45
void OpParsePattern(Interpreter& in);           // 46
void OpParseRelativePosition(Interpreter& in);  // 47
void OpParse(Interpreter& in);                  // 48: flag byte (1 begin, 0 end)
// 49: count byte k and k two-byte variable operands; runs the following instructions until
// a template element ends the piece, then gives the piece to the variables.
void OpParsePiece(Interpreter& in);
void OpLastPos(Interpreter& in);         // 64: count byte
void OpStrip(Interpreter& in);           // 65: count byte
void OpStringLength(Interpreter& in);    // 68: count byte
void OpSubstring(Interpreter& in);       // 69: count byte
void OpUpperCase(Interpreter& in);       // 71: count byte
void OpPos(Interpreter& in);             // 74: count byte
void OpVerify(Interpreter& in);          // 75: count byte
void OpLowerCase(Interpreter& in);       // 76: count byte
void OpCharCode(Interpreter& in);        // 77: count byte
void OpCharFromCode(Interpreter& in);    // 78: count byte
void OpTranslate(Interpreter& in);       // 82: count byte
void OpCentre(Interpreter& in);          // 86: count byte
void OpAppend(Interpreter& in);          // 306: variable
void OpCompareStrings(Interpreter& in);  // 309: count byte

}  // namespace engine
