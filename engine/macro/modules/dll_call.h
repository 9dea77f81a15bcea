// Calling a function of an extension library (or one the engine registered with its address)
// from p-code: its prototype (dll_prototype.h) says how each argument on the evaluation stack
// is passed and how the result comes back.
//
//   int       the value as an integer (0 when it is none)     NXHVAR     a handle to a copy
//   long      the value as a 32-bit number, number texts too   NXHREFVAR  a handle to the
//   NXPSZ     its text, zero-terminated                                   caller's variable
//   NXPLSTR   its text as a length-prefixed copy               NXPVOID    refused (-2112)
//
// An unbound function is bound first (dll_loader.h), the API library loaded before anything.
// On x86-64 every argument is passed as one integer-class machine word, so one call shape per
// parameter count (0 to 15) covers every prototype. Extra arguments are ignored; too few give
// -3019. A null text result is the empty text; a result handle that names no live cell gives
// -3072. While the function runs a DLL-call frame stands on the frame stack (the trace shows
// it), and an error that something it called back into reported ends the macro silently.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// Calls DLL function `index` with the `argc` arguments on top of the stack; call mode 1 puts
// the result into rc, 0 pushes it in place of the arguments. 0 or an error (reported).
int32_t CallDllFunction(Interpreter& in, int32_t argc, uint8_t call_mode, int32_t index);

}  // namespace engine
