// The printing built-ins of the macro language: 435 prints the current buffer, 439 chooses
// the printer, 440 cancels a running print.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

// Prints the current buffer. Arguments (all optional): job name, (ignored), callback, font
// "face,size,style", header left, footer left, options, header centre, footer centre, header
// right, footer right. The result goes to rc. A print started while one runs (from its
// callback, a timer or an event) halts with -3030.
int PrintBuiltin(Interpreter& in, int32_t argc);

// Arguments (printer spec, option letter R/I/S/P, result variable), all optional. P only
// empties the result variable; the others apply the spec, and the variable receives the chosen
// queue followed by ",". Pushes 0.
int PrinterSetupBuiltin(ValueMemory* vm, int32_t argc);
// Sets the cancel flag of the running print.
int CancelPrintBuiltin(ValueMemory* vm);

// Installs 435, 439 and 440 into the interpreter's cells (engine start).
void InstallPrintBuiltins();

}  // namespace engine
