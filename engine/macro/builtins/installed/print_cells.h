// Built-ins 435 (print), 439 (printer setup), 440 (cancel a print) and 480 (unsupported).
// Printing belongs to the display layer, which sits above the interpreter and installs the
// first three here when the engine starts; until then they answer -3014 "Illegal opcode", as
// an unwired cell would. 480 always does.
#pragma once

#include <cstdint>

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

void OpPrint(Interpreter& in);         // 435: count byte
void OpPrinterSetup(Interpreter& in);  // 439: count byte
void OpCancelPrint(Interpreter& in);   // 440
void OpUnsupported480(Interpreter& in);  // 480
