// The built-ins of the color search and the line flags. Both belong to the color coding of the
// display layer, which sits above the interpreter and installs them here when the engine
// starts. Without them the cells answer -3014 "Illegal opcode", as an unwired cell would.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpColorSearch = 466;
inline constexpr int32_t kOpLineFlags = 468;

class Interpreter;
struct ValueMemory;

struct RecolorBuiltins {
    int (*color_search)(ValueMemory* vm, int32_t argc) = nullptr;
    int (*line_flags)(ValueMemory* vm, int32_t argc) = nullptr;
};

// Installs the built-ins; returns the ones they replace.
RecolorBuiltins SetRecolorBuiltins(RecolorBuiltins builtins);

void OpColorSearch(Interpreter& in);  // count byte
void OpLineFlags(Interpreter& in);    // count byte

}  // namespace engine
