// Modules loaded at run time (shared libraries): load, look up an entry, unload. A module is an
// opaque handle; null stands for "none" everywhere.
#pragma once

namespace platform {

// Loads the shared library at `path` with all its references bound at once. A global module's
// symbols serve the modules loaded after it; a local one's stay its own. Null when it cannot be
// loaded.
void* OsLoadModule(const char* path, bool global);

// The address of the module's entry `name` (the exact, case-sensitive name); null when it has
// none.
void* OsModuleEntry(void* module, const char* name);

// Whether `address` lies in the code or data of the loaded module.
bool OsModuleHoldsAddress(void* module, const void* address);

// Unloads a module from OsLoadModule; its entries are gone once nothing else holds it.
void OsUnloadModule(void* module);

}  // namespace platform
