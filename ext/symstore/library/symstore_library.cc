// libsymstore.so: the tag library's start and end on the shared extension frame. Its prototypes
// are registered when the editor calls NXDLLREGISTEREXPORTS right after the load, not here.
#include "ext/dllglue/library_frame.h"
#include "ext/symstore/exports/symstore_exports.h"

void nxDllInit() {
    symstore::StartTagLibrary();
}

void nxDllExit() {
    symstore::StopTagLibrary();
}
