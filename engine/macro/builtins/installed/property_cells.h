// Built-ins 110 and 81 (get and set a property of the current object), 85 and 84 (the same for
// an object named by a handle on the stack) and 60 (run the next instruction with another
// object current). The object model sits above the interpreter and installs their bodies when
// the program starts; until then they answer -3014 "Illegal opcode", as an unwired cell would.
//
// Operands: 110 and 81 a property byte; 85 a property byte and a stack place; 84 a property
// byte and a keep flag; 60 a stack distance. The cells read them and hand them to the bodies.
#pragma once

#include <cstdint>

class Interpreter;

struct PropertyBuiltins {
    void (*get_current)(Interpreter& in, int32_t property) = nullptr;                 // 110
    void (*set_current)(Interpreter& in, int32_t property) = nullptr;                 // 81
    void (*get_by_handle)(Interpreter& in, int32_t property, int32_t place) = nullptr;  // 85
    void (*set_by_handle)(Interpreter& in, int32_t property, int32_t keep) = nullptr;   // 84
    void (*run_with_object)(Interpreter& in, int32_t distance) = nullptr;               // 60
};

// Installs the bodies; returns the ones they replace.
PropertyBuiltins SetPropertyBuiltins(PropertyBuiltins builtins);

void OpGetCurrentProperty(Interpreter& in);   // 110: property byte
void OpSetCurrentProperty(Interpreter& in);   // 81: property byte
void OpGetHandleProperty(Interpreter& in);    // 85: property byte, place byte
void OpSetHandleProperty(Interpreter& in);    // 84: property byte, keep byte
void OpRunWithObject(Interpreter& in);        // 60: distance byte
