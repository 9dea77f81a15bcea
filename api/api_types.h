// The types the API library's exports are declared with and the shape of the engine's table,
// apart from the exports themselves: the engine declares functions of the same names with C++
// linkage, so its sources that need the table include this header, not nxapi.h.
#pragma once

#include <cstdint>

// The length-prefixed string of the common library (32-bit length, then the bytes). Only
// declared here: the common library's own helpers of the same names as some exports (the
// allocator, the file operations, NXZLSTRCPY) are a library's private copies, and a source
// file uses either those or these exports.
struct lstr;

// A window of the window-system layer, as the front-end exports take it.
using NxPmWindow = uint32_t;

// The parameter and result type words of registered prototypes ("int mylib:my_func(NXPSZ,
// NXHREFVAR)"), as the exported function receives them.
using NXPSZ = char*;    // a zero-terminated text, copied for the call
using NXPLSTR = lstr*;  // a length-prefixed text, copied for the call
using NXHVAR = int;     // handle of a value cell holding a copy of the argument
using NXHREFVAR = int;  // handle of the caller's own variable: setting it changes the variable
using NXPVOID = void*;  // a machine address passed through unchanged

// One entry of the engine's table; each is cast back to its real type before it is called.
using ApiFunction = void (*)();

inline constexpr int kApiTableSlots = 300;
