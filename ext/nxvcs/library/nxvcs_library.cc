// libnxvcs.so: the version-control library's start and end on the shared extension frame. At
// start it registers the macro-callable functions of its difference engine; at end it frees
// the engine's arrays.
#include "api/nxapi.h"
#include "ext/dllglue/library_frame.h"
#include "ext/nxvcs/nxvcs_exports.h"

void nxDllInit() {
    for (const char* prototype : nxvcs::kDifferencePrototypes) NXDLLEXPORT(prototype, nullptr, 0);
    nxvcs::StartDifferenceLibrary();
}

void nxDllExit() {
    nxvcs::StopDifferenceLibrary();
}
