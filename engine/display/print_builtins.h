// The printing built-ins of the macro language: 435 prints the current buffer, 439 chooses
// the printer, 440 cancels a running print.
#pragma once

#include <cstdint>

struct ValueMemory;

// Arguments (printer spec, option letter R/I/S/P, result variable), all optional. P only
// empties the result variable; the others apply the spec, and the variable receives the chosen
// queue followed by ",". Pushes 0.
int PrinterSetupBuiltin(ValueMemory* vm, int32_t argc);
// Sets the cancel flag of the running print.
int CancelPrintBuiltin(ValueMemory* vm);

// Installs 439 and 440 into the interpreter's cells (engine start).
void InstallPrintBuiltins();
