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
#include "api/api_types.h"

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
