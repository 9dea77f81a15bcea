// The built-ins of the concurrent process: start it in the current window's buffer (233),
// query it (127) and send it a break (359).
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

// One string argument, the command. Halts with -2073 without a current view; rc -2010 "Too
// many selections" when no position record is free; else rc is the start's result.
int BuiltinStartConcurrentProcess(ValueMemory* vm);
// Optional option letter of "CBRP": C the output column plus 1 of the current window (0 off
// the output line), B whether the current window shows the process buffer, R poll then the
// running flag, P (or none) the running flag.
int BuiltinQueryConcurrentProcess(ValueMemory* vm, int32_t argc);

void OpStartConcurrentProcess(Interpreter& in);
void OpQueryConcurrentProcess(Interpreter& in);
void OpSendProcessBreak(Interpreter& in);
// Cells the concurrent process reserves that have no meaning here: the macro halts with
// -3014 "Illegal opcode".
void OpProcessCellNotAvailable(Interpreter& in);

}  // namespace engine
