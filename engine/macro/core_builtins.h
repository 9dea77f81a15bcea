// Handlers of the core's own cells: calls and returns, branches, string case tests, stores,
// traps and levels, the break marker, function pointers, halting and leaving the editor, and
// the escapes to pages 2 and 3. Each reads its operands at the instruction pointer.
#pragma once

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

// INTERIM STAND-INS for cells of the evaluation stack (owned by the value-cell layer of branch
// `names`): just enough to push arguments and constants in tests. Replaced when it lands.
void InterimPushReference(Interpreter& in);       // 5: variable
void InterimPushVariable(Interpreter& in);        // 6: variable
void InterimPushString(Interpreter& in);          // 7: constant
void InterimPushLocalReference(Interpreter& in);  // 15: one-byte variable
void InterimDrop(Interpreter& in);                // 56
void InterimPushInt(Interpreter& in);             // 57: i32
void InterimPushShort(Interpreter& in);           // 58: i16
void InterimPushEmpty(Interpreter& in);           // 72
