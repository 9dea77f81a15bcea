// libbeautify.so: the beautifier's start and end on the shared extension frame. At start it
// registers its macro-callable functions; at end it frees the language states.
#include "api/nxapi.h"
#include "ext/beautify/beautify_exports.h"
#include "ext/dllglue/library_frame.h"

void nxDllInit() {
    for (const char* prototype : beautify::kBeautifyPrototypes)
        NXDLLEXPORT(prototype, nullptr,
                    prototype == beautify::kVersionPrototype ? beautify::kVersionCommandFlags : 0);
    beautify::StartBeautifyLibrary();
}

void nxDllExit() {
    beautify::StopBeautifyLibrary();
}
