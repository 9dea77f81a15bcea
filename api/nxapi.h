// What an extension library sees of the editor: the API library's exports, each forwarding to
// one engine function, and the type words of registered prototypes.
//
// The editor hands the API library its table of engine functions once, through NXAPI_INIT,
// before any extension library is loaded; from then on an extension library calls the editor
// only through these exports. Memory that crosses the boundary in either direction belongs to
// the editor's allocator (NXALLOC, NXREALLOC, NXFREE).
#pragma once

#include <cstdint>

#include "api/api_arity.h"
#include "api/api_call_argument.h"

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

extern "C" {

// Copies the engine function behind every export out of `table` (kApiTableSlots entries),
// together with the window switch and restore; returns `table`. Called once per process.
const ApiFunction* NXAPI_INIT(const ApiFunction* table);

#define NX_API(result, name, ordinal, slot, words, ...) result name(NX_API_PARAMS(__VA_ARGS__));
#define NX_API_W(result, name, ordinal, slot, words, ...) \
    result name(int window __VA_OPT__(, NX_API_PARAMS(__VA_ARGS__)));
#include "api/api_export_list.h"
#undef NX_API
#undef NX_API_W

}  // extern "C"
