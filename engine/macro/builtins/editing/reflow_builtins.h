// The built-in that tells the macros where the cursor's character went in the last paragraph
// reflow.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

// 230: two variable operands; the first gets the 0-based index, among the reflowed lines, of
// the line holding the cursor's character (-1 when the cursor was not in the range), the second
// its 1-based display column there.
void BuiltinReflowCursor(ValueMemory* vm, int32_t line_cell, int32_t column_cell);
void OpReflowCursor(Interpreter& in);

}  // namespace engine
