// The built-ins that work on the evaluation stack and on containers. Operands that the
// interpreter decodes from the p-code come in as arguments: a variable operand as the cell it
// names (0 where the p-code had 0xFFFF, "take it from the stack"), an argument-count byte as
// `argc`, a flag byte as `flag`. Each leaves its result on the stack and returns 0 or the error
// that stopped it (already reported or halted with).
#pragma once

#include <cstdint>

#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// ---- Stack-level -----------------------------------------------------------------------------

int BuiltinLogicalNot(ValueMemory* vm);  // 39
// 70: no argument: the argument count of the running procedure; one (n): a reference to
// argument n (to what a by-reference argument stands for), the empty string outside 1..count.
int BuiltinArgument(ValueMemory* vm, int32_t argc);
// 91: the local becomes a reference to the cell the popped entry stands for.
int BuiltinBindLocal(ValueMemory* vm, int32_t local);
int BuiltinDrop(ValueMemory* vm);                           // 56
int BuiltinTypeOf(ValueMemory* vm);                         // 109
int BuiltinDuplicate(ValueMemory* vm, int32_t n);           // 111
int BuiltinAssign(ValueMemory* vm, int32_t flag);           // 112
int BuiltinAddressOf(ValueMemory* vm);                      // 120
int BuiltinDereference(ValueMemory* vm, int32_t variable);  // 121 (0: the popped top)
int BuiltinIsEmpty(ValueMemory* vm);                        // 273
int BuiltinMakeEmpty(ValueMemory* vm, int32_t variable);    // 274

// ---- Containers ------------------------------------------------------------------------------

// 59 / 106: a reference to array element / hash element of the variable (0: of the container
// that a reference on the stack, below the index or key, stands for).
int BuiltinArrayElementRef(ValueMemory* vm, int32_t variable);
int BuiltinHashElementRef(ValueMemory* vm, int32_t variable);
int BuiltinSort(ValueMemory* vm, int32_t argc);             // 276
int BuiltinElementPointer(ValueMemory* vm);                 // 278
int BuiltinDeleteElements(ValueMemory* vm, int32_t argc);   // 294
int BuiltinNextElement(ValueMemory* vm, int32_t iterator);  // 295
int BuiltinLength(ValueMemory* vm);                         // 299
int BuiltinElementRef(ValueMemory* vm);                     // 300

}  // namespace engine
