// Built-ins 402 (show a form modally), 429 (end the current modal form) and 408 (close every
// modal form). Forms belong to the object model, which sits above the interpreter and installs
// the bodies when the program starts; until then they answer -3014 "Illegal opcode", as an
// unwired cell would. Each cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

class Interpreter;

struct ModalFormBuiltins {
    // The modal show runs a nested message loop with its own interpreter level.
    int (*show_modal)(Interpreter& in, int32_t argc) = nullptr;       // 402
    int (*end_modal)(Interpreter& in, int32_t argc) = nullptr;        // 429
    int (*close_all_modal)(Interpreter& in, int32_t argc) = nullptr;  // 408
};

// Installs the bodies; returns the ones they replace.
ModalFormBuiltins SetModalFormBuiltins(ModalFormBuiltins builtins);

void OpShowModalForm(Interpreter& in);    // 402: count byte
void OpEndModalForm(Interpreter& in);     // 429: count byte
void OpCloseModalForms(Interpreter& in);  // 408: count byte
