// The refresh built-in: the refresh request of macros, an optional option letter from "AFWR" ('A'
// when none is given). The display sits above the interpreter and installs the request here when
// the engine starts; without it the cell checks its argument and refreshes nothing, as a
// headless engine has nothing to show.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpRefresh = 205;

class Interpreter;

// The display's refresh of the current window with the (upper-case) option letter.
using RefreshRequest = void (*)(char option);
// Installs the request; returns the one it replaces.
RefreshRequest SetRefreshRequest(RefreshRequest request);

struct ValueMemory;

// Pops the optional letter (argc 0 or 1) and hands it to the installed request; a letter
// outside "AFWR" halts the macro with -3015, which it returns.
int RefreshBuiltin(ValueMemory* vm, int32_t argc);
void OpRefresh(Interpreter& in);  // count byte

}  // namespace engine
