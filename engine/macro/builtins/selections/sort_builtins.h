// The line sort as the macros and the extension libraries reach it: built-in 228 and the
// export NXSORTSELECTION, with the macro language's decimal numbers as the number keys.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/sort_lines.h"

namespace engine {

class Interpreter;
struct ValueMemory;

// 228: option string [, selection]. Halts with -2073 without a view; rc gets the status, a
// failure is reported.
int BuiltinSortSelection(ValueMemory* vm, int32_t argc);
void OpSortSelection(Interpreter& in);

// Window id, selection handle (< 0: the active one), option bits.
int NXSORTSELECTION(int32_t window_id, int32_t handle, int32_t bits);

}  // namespace engine
