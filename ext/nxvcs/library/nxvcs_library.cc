// libnxvcs.so: the version-control library's start and end on the shared extension frame. At
// start it registers its macro-callable functions; at end it frees the difference engine's
// arrays and drops whatever the version-control side still holds open.
#include "api/nxapi.h"
#include "ext/dllglue/library_frame.h"
#include "ext/nxvcs/difference/nxvcs_exports.h"
#include "ext/nxvcs/versions/version_control_exports.h"

void nxDllInit() {
    for (const nxvcs::RegisteredPrototype& prototype : nxvcs::kLibraryPrototypes) {
        NXDLLEXPORT(prototype.text, nullptr, prototype.flags);
    }
    nxvcs::StartDifferenceLibrary();
}

void nxDllExit() {
    nxvcs::StopVersionControl();
    nxvcs::StopDifferenceLibrary();
}
