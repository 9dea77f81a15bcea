// The built-ins that get and set a property of the current object, the same for an object
// named by a handle on the stack, and run the next instruction with another object current. The
// object model sits above the interpreter and installs their bodies when the program starts; until
// then they answer -3014 "Illegal opcode", as an unwired cell would.
//
// Operands: get and set a property byte; get-of a property byte and a stack place; set-of a
// property byte and a keep flag; with-object a stack distance. The cells read them and hand them to
// the bodies.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpWithObject = 60;
inline constexpr int32_t kOpSetProperty = 81;
inline constexpr int32_t kOpSetPropertyOf = 84;
inline constexpr int32_t kOpGetPropertyOf = 85;
inline constexpr int32_t kOpGetProperty = 110;

class Interpreter;

struct PropertyBuiltins {
    void (*get_current)(Interpreter& in, int32_t property) = nullptr;
    void (*set_current)(Interpreter& in, int32_t property) = nullptr;
    void (*get_by_handle)(Interpreter& in, int32_t property, int32_t place) = nullptr;
    void (*set_by_handle)(Interpreter& in, int32_t property, int32_t keep) = nullptr;
    void (*run_with_object)(Interpreter& in, int32_t distance) = nullptr;
};

// Installs the bodies; returns the ones they replace.
PropertyBuiltins SetPropertyBuiltins(PropertyBuiltins builtins);

void OpGetCurrentProperty(Interpreter& in);  // property byte
void OpSetCurrentProperty(Interpreter& in);  // property byte
void OpGetHandleProperty(Interpreter& in);   // property byte, place byte
void OpSetHandleProperty(Interpreter& in);   // property byte, keep byte
void OpRunWithObject(Interpreter& in);       // distance byte

}  // namespace engine
