// An extension library for the callback registry's tests: it sets hooks of every kind when it
// is loaded and never removes them itself, so that unloading it shows whether the editor takes
// them out before the library goes.
#include "api/nxapi.h"
#include "ext/dllglue/library_frame.h"

extern "C" {

void HOOKTEST_KEY(int) {}

int HOOKTEST_BOX(const char*, const char*, int) {
    return 7;
}

void HOOKTEST_BUFFER_DELETED(int) {}

int HOOKTEST_QUERY_END() {
    return 1;
}

}  // extern "C"

void nxDllInit() {
    NXCALLBACKSET(0, 18, reinterpret_cast<void*>(&HOOKTEST_KEY));
    NXCALLBACKSET(0, 20, reinterpret_cast<void*>(&HOOKTEST_BOX));
    NXCALLBACKSET(0, 6, reinterpret_cast<void*>(&HOOKTEST_QUERY_END));
    NXCALLBACKADD(0, 2, reinterpret_cast<void*>(&HOOKTEST_BUFFER_DELETED), 0, 0);
}

void nxDllExit() {}
