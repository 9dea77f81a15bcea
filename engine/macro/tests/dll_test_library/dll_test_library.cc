// An extension library for the loader's tests: registers its functions when loaded, answers
// through the API library, and leaves a mark in the engine's environment when it starts and
// ends.
#include "api/nxapi.h"
#include "ext/dllglue/library_frame.h"

namespace {
constexpr char kSixteen[] =
    "int dlltest:too_many(int, int, int, int, int, int, int, int, int, int, int, int, int, int, "
    "int, int)";
}  // namespace

void nxDllInit() {
    NXDLLEXPORT("int my_func(int a, int b, int c)", nullptr, 0);
    NXDLLEXPORT("NXPSZ null_text()", nullptr, 0);
    NXDLLEXPORT("NXHVAR bad_handle()", nullptr, 0);
    NXDLLEXPORT("int missing_export()", nullptr, 0);
    NXDLLEXPORT("int try_sixteen()", nullptr, 0);
    NXSETENV("DLLTEST_STATE", "started");
}

void nxDllExit() {
    NXSETENV("DLLTEST_STATE", "ended");
}

extern "C" {

// The arguments it was given, as one number: a * 100 + b * 10 + c.
int MY_FUNC(int a, int b, int c) {
    return a * 100 + b * 10 + c;
}

// Registers a function with 16 parameters and notes how that went.
int TRY_SIXTEEN() {
    const int rc = NXDLLEXPORT(kSixteen, nullptr, 0);
    NXSETENV("DLLTEST_SIXTEEN", rc == -3064 ? "refused" : "taken");
    return rc;
}

char* NULL_TEXT() {
    return nullptr;
}

int BAD_HANDLE() {
    return 999999;
}

}  // extern "C"
