// Handlers of the core's own cells: calls and returns, branches, string case tests, stores,
// traps and levels, the break marker, function pointers, halting and leaving the editor, and
// the escapes to pages 2 and 3. Each reads its operands at the instruction pointer.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

void OpCallIndex(Interpreter& in);           // 0: count byte; pops the index
void OpReturnIntoRc(Interpreter& in);        // 1
void OpReturnFromCall(Interpreter& in);      // 2
void OpReturnWithoutValue(Interpreter& in);  // 3
void OpCallSymbol(Interpreter& in);          // 4: count byte, symbol
void OpJump(Interpreter& in);                // 8: offset
void OpJumpIfTrue(Interpreter& in);          // 9: offset
void OpJumpIfFalse(Interpreter& in);         // 10: offset
void OpStore(Interpreter& in);               // 41: variable
void OpEscapePage3(Interpreter& in);         // 42: byte
void OpNothing(Interpreter& in);             // 43, 62
void OpHalt(Interpreter& in);                // 44
void OpCaseDiffers(Interpreter& in);         // 53: constant, variable, offset
void OpCaseEquals(Interpreter& in);          // 54: constant, variable, offset
void OpErrorPosition(Interpreter& in);       // 63: count byte
void OpExitEditor(Interpreter& in);          // 66: count byte
void OpDefiningModule(Interpreter& in);      // 83
void OpTrapClose(Interpreter& in);           // 200
void OpTrapOpen(Interpreter& in);            // 201
void OpEscapePage2(Interpreter& in);         // 255: byte
void OpBreakMarker(Interpreter& in);         // 281: count byte
void OpPushFuncPointer(Interpreter& in);     // 301: symbol
void OpCallFuncPointer(Interpreter& in);     // 302: count byte, variable
void OpIsBadFuncPointer(Interpreter& in);    // 303
void OpIndexToFuncPointer(Interpreter& in);  // 304

// Cells of the evaluation stack, containers, the names table and the environment: the operands
// are decoded here, the work is the value layer's and the names table's built-ins.
void OpPushReference(Interpreter& in);       // 5: variable
void OpPushVariable(Interpreter& in);        // 6: variable
// 7: constant. A constant that the next cell appends to a string variable with room for it is
// appended at once (both cells run as one step).
void OpPushString(Interpreter& in);
inline constexpr int32_t kCellAppend = 306;  // the append cell (page 2)
void OpPushControl(Interpreter& in);         // 61: constant (control name + selector)
void OpPushLocalReference(Interpreter& in);  // 15: one-byte variable
void OpLogicalNot(Interpreter& in);          // 39
void OpDrop(Interpreter& in);                // 56
void OpPushInt(Interpreter& in);             // 57: i32
void OpPushShort(Interpreter& in);           // 58: i16
void OpArgument(Interpreter& in);            // 70: count byte
void OpPushEmpty(Interpreter& in);           // 72
void OpBindLocalReference(Interpreter& in);  // 91: two-byte local
void OpTypeOf(Interpreter& in);              // 109
void OpDuplicate(Interpreter& in);           // 111: count byte
void OpAssign(Interpreter& in);              // 112: flag byte
void OpAddressOf(Interpreter& in);           // 120
void OpDereference(Interpreter& in);         // 121: variable or 0xFFFF
void OpIsEmpty(Interpreter& in);             // 273
void OpMakeEmpty(Interpreter& in);           // 274: variable
void OpArrayElementRef(Interpreter& in);     // 59: variable or 0xFFFF
void OpHashElementRef(Interpreter& in);      // 106: variable or 0xFFFF
void OpSort(Interpreter& in);                // 276: count byte
void OpElementPointer(Interpreter& in);      // 278
void OpDeleteElements(Interpreter& in);      // 294: count byte
void OpNextElement(Interpreter& in);         // 295: variable (the iterator)
void OpLength(Interpreter& in);              // 299
void OpElementRef(Interpreter& in);          // 300
void OpFindName(Interpreter& in);            // 87
void OpNextNameMatch(Interpreter& in);       // 88
void OpNameType(Interpreter& in);            // 89
void OpNameText(Interpreter& in);            // 90
void OpSetNameInfo(Interpreter& in);         // 99
void OpInsertName(Interpreter& in);          // 100
void OpDeleteName(Interpreter& in);          // 101
void OpNameInfo(Interpreter& in);            // 102
void OpNameNumber1(Interpreter& in);         // 270
void OpSetNameNumber1(Interpreter& in);      // 271
void OpNameNumber2(Interpreter& in);         // 283
void OpSetNameNumber2(Interpreter& in);      // 284
void OpReplaceName(Interpreter& in);         // 288
void OpPurgeNames(Interpreter& in);          // 296
void OpGlobalCell(Interpreter& in);          // 307
void OpSetGlobal(Interpreter& in);           // 308
void OpGetEnv(Interpreter& in);              // 51
void OpSetEnv(Interpreter& in);              // 52
void OpNextEnvName(Interpreter& in);         // 287

}  // namespace engine
