// The tag library as this library reaches it: loaded from the editor program's folder when this
// library starts (the same module file the macros load, so the databases they opened are the
// ones written to), its five functions looked up by their upper-cased names, and freed when
// this library ends. A missing module or function is not reported here: the wrapper that
// needs it answers -3084 (symstore_calls.h).
#pragma once

#include <string_view>

namespace archscan {

// The module file the tag library is loaded from.
inline constexpr char kSymstoreModule[] = "libsymstore.so";

// A module loaded by its path made absolute (against the current folder); null when it cannot
// be loaded. `directory` is where the module sits; the library search of a module with a
// folder in its name starts there already, so it is not made current.
void* LoadModuleFromDir(const char* module_name, const char* directory);
// The entry point of that name, or null; null at once for a null module or name.
void* QueryProcByName(void* module, const char* name);
// Frees a module; nothing for null.
void FreeModuleHandle(void* module);

// Loads the tag library from `directory` (ending in '/' or not) and fills the cells of
// BoundSymstore(); every cell stays null when it cannot be loaded, or when the directory is
// empty (never from the current folder).
void BindSymstoreFrom(std::string_view directory);
// BindSymstoreFrom the folder of the editor program, as the editor names it.
void BindSymstore();
// Frees the module and clears the cells.
void UnbindSymstore();

}  // namespace archscan
