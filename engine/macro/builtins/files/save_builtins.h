// The save built-in (opcode 216): saves the current window's buffer (engine/editing/
// buffer_save.h) with an optional option string. The current window must show a view (else
// the macro halts with -2073); an argument that is no text is -3015, reported as a macro
// error. The save's result goes to rc; a negative one is reported as a macro error.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

int BuiltinSave(ValueMemory* vm, int32_t argc);  // 216: [options]
void OpSave(Interpreter& in);                     // 216: count byte

}  // namespace engine
