// Registering macro-callable functions of extension libraries (and of the engine): each enters
// the names table as a procedure or command with the DLL-function bit, its library's names
// index and its prototype record (dll_prototype.h) in the names heap:
//
//   DLL entry           kind 0x80000; name = the library's file name without directory
//                       (".dll" added when it has none); native = the loaded library, null
//                       while not loaded
//   DLL function entry  kind 0x40000 | procedure or command (| 0x10000 with an info text);
//                       data = DLL index (low 16 bits) | prototype handle << 16; native = the
//                       entry address, given at registration or bound at the first call
//
// Nothing is bound at registration. Errors halt the running macro (and are returned).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/macro/core/names_table.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// A new DLL entry for the library name (".dll" added when it has no extension); its index, or
// -3002.
int32_t AddDllEntry(NamesTable* names, std::string_view name, void* handle);

// NXLIBEXPORT: registers the prototype; with an address the function is bound to it and has no
// library. The info text, when an info text or a number other than 0 is given, is the text
// (empty when null), "," and the number. 0, -3061, -3064 or -3002 (the macro halted).
int32_t NXLIBEXPORT(Interpreter& in, std::string_view prototype, const char* info, int32_t number,
                    void* address);
// NXDLLEXPORT: the same without an address, bound to the current library or the one named.
int32_t NXDLLEXPORT(Interpreter& in, std::string_view prototype, const char* info, int32_t number);

// Deletes every DLL function of the library (kept as undefined names where a module calls
// them).
void DeleteDllFunctions(NamesTable* names, int32_t dll);

// Built-in 298: (prototype [, info [, number]]); the result becomes rc.
void OpRegisterDllFunction(Interpreter& in);

}  // namespace engine
