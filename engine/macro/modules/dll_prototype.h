// Prototypes of macro-callable functions that extension libraries (and the engine) register: a
// text such as `_command int mylib:my_func(NXPSZ text, NXHREFVAR result)` turned into the
// compact record the names heap keeps for the function.
//
// DllPrototype (names heap, count + 4 bytes, little-endian):
//
//   offset  size       field
//   0       2          argument bits: bit i - 1 for each parameter i that is not NXHREFVAR, and
//                      every bit from the parameter count up
//   2       1          parameter count, 0 to 15
//   3       1          return type (a DllTypeWord index)
//   4       count      parameter types, in order
//
// Prototype syntax: a head of blank-separated words (a word may be double-quoted), the last
// the name ("library:function" names the library; ".dll" is added to a library name without
// extension), each earlier one "_command" or a type word (the last type word is the return
// type, void by default); then optionally "(" and parameters separated by "," up to ")", each
// a type word and an ignored name. An empty parameter ends the list; text after ")" is read as
// further parameters. At most 15 parameters; the text is at most 1024 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The type words, by index, and how a call passes each (class 1 nothing, 2 a handle or
// pointer, 3 a value or text).
enum DllTypeWord : uint8_t {
    kDllVoid = 0,
    kDllInt = 1,
    kDllLong = 2,
    kDllPsz = 3,
    kDllPlstr = 4,
    kDllHvar = 5,
    kDllHrefvar = 6,
    kDllPvoid = 7,
    kDllInvalidType = 255,
};
inline constexpr std::string_view kDllTypeWords[] = {"void",    "int",    "long",      "NXPSZ",
                                                     "NXPLSTR", "NXHVAR", "NXHREFVAR", "NXPVOID"};
inline constexpr uint8_t kDllTypeClass[] = {1, 3, 3, 3, 3, 2, 2, 2};
inline constexpr int32_t kDllMaxParameters = 15;
inline constexpr int32_t kDllPrototypeMax = 1024;
inline constexpr int32_t kDllPrototypeHeader = 4;

// The index of a type word (matched exactly), or kDllInvalidType.
uint8_t DllTypeIndex(std::string_view word);

struct DllPrototype {
    bool command = false;
    std::string library;   // empty: the current library
    std::string function;  // as written (the names table normalises it)
    uint8_t return_type = kDllVoid;
    uint8_t count = 0;
    uint8_t types[kDllMaxParameters] = {};
    uint16_t argument_bits = 0;

    // The names-heap record.
    std::string Record() const;
};

// Parses a prototype. 0; -3061 for an invalid type word; -3064 for an empty name or a 16th
// parameter (or a text beyond 1024 bytes).
int32_t ParseDllPrototype(std::string_view text, DllPrototype* out);

}  // namespace engine
