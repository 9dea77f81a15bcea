// Loading extension libraries and binding their functions. A library `name` (or "name.dll") is
// the file "libname.so", searched along the absolute directories of NORVEXBIN, then beside the
// running executable, then along the fallback directories the program configures (where a
// build keeps its libraries). The API library "libnxapi.so" is loaded once per process with its
// symbols global, before any extension library, and handed the engine's table; it stays loaded.
// Each extension library's NXLIBRARYINIT runs right after it is loaded (0 means it could not
// start: it is freed again), NXDLLREGISTEREXPORTS right after that when the library has it, and
// NXLIBRARYEXIT right before it is freed, after its functions are gone from the names table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// What the layers above do right before a library is freed: take out every hook and callback
// of theirs that points into it, so that nothing calls into the library once it is gone. The
// library's functions registered by address are already gone from the names table then, and
// its exit routine has not run yet.
using LibraryUnloadHook = void (*)(void* module);
// Installs the hook (null: none); returns the one it replaces.
LibraryUnloadHook SetLibraryUnloadHook(LibraryUnloadHook hook);
// True when `address` lies in the code or data of the loaded library `module`.
bool IsAddressInLibrary(const void* address, void* module);

// The file of a library name: "mylib" and "mylib.dll" give "libmylib.so"; a name ending in ".so"
// is the file name itself.
std::string DllFileName(std::string_view name);
// The absolute path of the library's file along the search directories; empty when none has it.
std::string FindDllFile(Interpreter& in, std::string_view name);

// Loads the API library once. 0, or -3051 (the macro halted; the next call tries again).
int32_t EnsureApiLibrary(Interpreter& in);

// The entry's address, looked up by the name upper-cased (at most 256 bytes); null when absent.
void* QueryDllEntry(void* module, std::string_view name);

// Binds DLL function `index` on its first call: loads its library when needed and looks up the
// export named as the function with '-' turned into '_', upper-cased. 0 (also when bound), -2
// (file not found, -3052 halted), -3055 (halted) or -3058 (reported).
int32_t BindDllFunction(Interpreter& in, int32_t index);

// Loads ('L') or unloads ('U') a library by name. 0, -2 (no file, the load failed, or nothing to
// unload) or -3051.
int32_t LoadDllByName(Interpreter& in, std::string_view name, char option);

// Frees every loaded library (at shut-down). The API library stays loaded, but the next start
// hands it the export table again: the layers installed since may have filled more slots.
void FreeAllDlls(Interpreter& in);

// Built-in 297: (library [, option "L" or "U", default "L"]); the result becomes rc.
void OpLoadDll(Interpreter& in);

}  // namespace engine
