// The built-ins that change the text of a selection: fill, delete, shift, reflow, copy and
// move to the cursor, block adjust and overlay. Each needs a view in the current window (-2073 halts
// the macro otherwise) and refuses single-position marks; the selection argument is as for the
// other selection built-ins (selection_builtins.h).
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

int BuiltinFillSelection(ValueMemory* vm, int32_t argc);     // 167: fill string, [selection]
int BuiltinDeleteSelection(ValueMemory* vm, int32_t argc);   // 168: [selection]
int BuiltinShiftSelectionLeft(ValueMemory* vm, int32_t argc);         // 169: [selection]
int BuiltinShiftSelectionRight(ValueMemory* vm, int32_t argc);        // 170: [selection]
int BuiltinReflowSelection(ValueMemory* vm, int32_t argc);   // 229: [selection]
int BuiltinCopyToCursor(ValueMemory* vm, int32_t argc);      // 171: [selection], [mode]
int BuiltinAdjustBlock(ValueMemory* vm, int32_t argc);       // 172: [selection]
int BuiltinOverlayBlock(ValueMemory* vm, int32_t argc);      // 173: [selection]
int BuiltinMoveToCursor(ValueMemory* vm, int32_t argc);      // 176: [selection]

void OpFillSelection(Interpreter& in);
void OpDeleteSelection(Interpreter& in);
void OpShiftSelectionLeft(Interpreter& in);
void OpShiftSelectionRight(Interpreter& in);
void OpReflowSelection(Interpreter& in);
void OpCopyToCursor(Interpreter& in);
void OpAdjustBlock(Interpreter& in);
void OpOverlayBlock(Interpreter& in);
void OpMoveToCursor(Interpreter& in);

}  // namespace engine
