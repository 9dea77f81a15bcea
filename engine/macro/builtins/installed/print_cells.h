// The built-ins that print, set the printer up and cancel a print, and one cell of printing
// that is not supported. Printing belongs to the display layer, which sits above the
// interpreter and installs the first three here when the engine starts; until then they answer
// -3014 "Illegal opcode", as an unwired cell would. The unsupported cell always does.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpPrint = 435;
inline constexpr int32_t kOpPrinterSetup = 439;
inline constexpr int32_t kOpCancelPrint = 440;
inline constexpr int32_t kOpPrint480 = 480;

class Interpreter;
struct ValueMemory;

struct PrintBuiltins {
    // The print runs its callback as a nested call, so it takes the interpreter.
    int (*print)(Interpreter& in, int32_t argc) = nullptr;
    int (*printer_setup)(ValueMemory* vm, int32_t argc) = nullptr;
    int (*cancel_print)(ValueMemory* vm) = nullptr;
};

// Installs the built-ins; returns the ones they replace.
PrintBuiltins SetPrintBuiltins(PrintBuiltins builtins);

void OpPrint(Interpreter& in);         // count byte
void OpPrinterSetup(Interpreter& in);  // count byte
void OpCancelPrint(Interpreter& in);
void OpUnsupported480(Interpreter& in);

}  // namespace engine
