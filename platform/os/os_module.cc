/*
 * Thin calls into the dynamic loader; only the address test does more, comparing the loader's own
 * records.
 */
#include "platform/os/os_module.h"

#include <dlfcn.h>
#include <link.h>

namespace platform {

void* OsLoadModule(const char* path, bool global) {
    return dlopen(path, RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
}

void* OsModuleEntry(void* module, const char* name) { return dlsym(module, name); }

bool OsModuleHoldsAddress(void* module, const void* address) {
    link_map* library = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &library) != 0 || !library) return false;
    Dl_info info;
    link_map* owner = nullptr;
    // Fails when the address lies in no loaded object; otherwise `owner` is the loader's one
    // record of that object, so comparing pointers suffices.
    if (dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0) {
        return false;
    }
    return owner == library;
}

void OsUnloadModule(void* module) { dlclose(module); }

}  // namespace platform
