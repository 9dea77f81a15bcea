// The built-ins that show a form modally, end the current modal form and close every modal
// form. Forms belong to the object model, which sits above the interpreter and installs
// the bodies when the program starts; until then they answer -3014 "Illegal opcode", as an
// unwired cell would. Each cell reads its argument count and hands it on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpShowModalForm = 402;
inline constexpr int32_t kOpCloseModalForms = 408;
inline constexpr int32_t kOpEndModalForm = 429;

class Interpreter;

struct ModalFormBuiltins {
    // The modal show runs a nested message loop with its own interpreter level.
    int (*show_modal)(Interpreter& in, int32_t argc) = nullptr;
    int (*end_modal)(Interpreter& in, int32_t argc) = nullptr;
    int (*close_all_modal)(Interpreter& in, int32_t argc) = nullptr;
};

// Installs the bodies; returns the ones they replace.
ModalFormBuiltins SetModalFormBuiltins(ModalFormBuiltins builtins);

void OpShowModalForm(Interpreter& in);    // count byte
void OpEndModalForm(Interpreter& in);     // count byte
void OpCloseModalForms(Interpreter& in);  // count byte

}  // namespace engine
