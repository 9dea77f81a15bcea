// libnxhlp.so: the help-index library's start and end on the shared extension frame. At start
// it registers its macro-callable functions and forgets any help-file list and bucket table;
// at end it frees them.
#include <cstring>

#include "api/nxapi.h"
#include "ext/dllglue/library_frame.h"
#include "ext/nxhlp/nxhlp_exports.h"

void nxDllInit() {
    for (const char* prototype : nxhlp::kHelpPrototypes)
        NXDLLEXPORT(prototype, nullptr,
                    prototype == nxhlp::kVersionPrototype ? nxhlp::kVersionCommandFlags : 0);
    nxhlp::StartHelpLibrary();
}

void nxDllExit() {
    nxhlp::StopHelpLibrary();
}
