// The entries the editor looks up by name in the API library and in an extension library,
// and their types. Lookups upper-case the name, so every entry is exported in upper case.
#pragma once

#include "api/api_types.h"

// The API library's start: receives the engine's table (kApiTableSlots entries) once.
inline constexpr const char kApiInitEntry[] = "NXAPI_INIT";
using ApiInitEntry = const ApiFunction* (*)(const ApiFunction* table);

// Run by the loader right after an extension library is loaded and right before it is freed.
// Both return 1; an init result of 0 means the library could not start and must be freed
// again without running anything else of it.
inline constexpr const char kLibraryInitEntry[] = "NXLIBRARYINIT";
inline constexpr const char kLibraryExitEntry[] = "NXLIBRARYEXIT";
using LibraryInitEntry = int (*)();
using LibraryExitEntry = int (*)();

// Exported by a library that registers its prototypes on request instead of at init (the tag
// database); called once right after the load when present. Answers 0 or an error code.
inline constexpr const char kRegisterExportsEntry[] = "NXDLLREGISTEREXPORTS";
using RegisterExportsEntry = int (*)();
