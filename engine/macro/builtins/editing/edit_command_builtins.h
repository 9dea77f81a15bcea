// The edit built-in (opcode 222): runs an edit command string (engine/editing/files/edit_command.h)
// on the current window, which must show a view (else the macro halts with -2073). With the
// Q option the result only goes to rc; otherwise a negative result is a macro error.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

int BuiltinEditCommand(ValueMemory* vm);  // 222: command
void OpEditCommand(Interpreter& in);

}  // namespace engine
