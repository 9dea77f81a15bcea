/*
 * Keeps one exit request in a function-local static: a later request overwrites an earlier one's
 * code, and asking does not use it up.
 */
#include "desktop/frontend/program_exit_request.h"

namespace desktop {

namespace {

struct ExitRequest {
    bool requested = false;
    int32_t code = 0;
};

ExitRequest& TheExitRequest() {
    static ExitRequest request;
    return request;
}

}  // namespace

void RequestProgramExit(int32_t code) {
    TheExitRequest() = {true, code};
}

// Without a request, `code` keeps its old value.
bool ProgramExitRequested(int32_t* code) {
    if (TheExitRequest().requested && code) *code = TheExitRequest().code;
    return TheExitRequest().requested;
}

void ClearProgramExitRequest() {
    TheExitRequest() = {};
}

}  // namespace desktop
