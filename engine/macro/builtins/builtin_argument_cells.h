// Reading the arguments of built-ins that pop every argument first and read them afterwards:
// a report may halt the macro, which takes the stack back to the level's base, so nothing is
// reported while arguments are still on the stack. The cells stay valid until the next push.
#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;

// Pops `argc` entries into cells[0..argc) in argument order (at most `capacity`; any more are
// popped and dropped). Variables stand for their targets (PopCellIndex); `is_variable`, when
// given, tells for each which arguments were variables.
void PopArgumentCells(ValueMemory* vm, int32_t argc, int32_t* cells, int32_t capacity,
                      bool* is_variable = nullptr);
// The cell's value as text; empty when it has none.
std::string CellText(ValueMemory* vm, int32_t cell);
// The cell's value as a number (the number-text rule); 0 or the conversion's error.
int32_t CellNumber(ValueMemory* vm, int32_t cell, int32_t* out);

}  // namespace engine
