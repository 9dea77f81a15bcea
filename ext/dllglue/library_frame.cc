// The init and exit exports of an extension library. The loader calls them in place of a
// load/unload entry, so the library's start runs after the API library has its table and its
// end runs while the editor is still whole. No static constructor of the library does any work.
#include "ext/dllglue/library_frame.h"

extern "C" {

int NXLIBRARYINIT() {
    // A failure inside the library's start is its own to report; the load stands.
    try {
        nxDllInit();
    } catch (...) {
    }
    return 1;
}

int NXLIBRARYEXIT() {
    try {
        nxDllExit();
    } catch (...) {
    }
    return 1;
}

}  // extern "C"
