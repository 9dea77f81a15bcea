// libpasdig.so: the Pascal tagging library's start and end on the shared extension frame. At
// start it binds the tag library and registers its five macro-callable functions; at end it
// frees its lexer state and the tag library it loaded.
#include "api/nxapi.h"
#include "ext/dllglue/library_frame.h"
#include "ext/pasdig/pasdig_exports.h"

void nxDllInit() {
    pasdig::StartPasdigLibrary();
    for (const char* prototype : pasdig::kPasdigPrototypes) NXDLLEXPORT(prototype, nullptr, 0);
}

void nxDllExit() {
    pasdig::StopPasdigLibrary();
}
