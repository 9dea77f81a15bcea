// Running a command text with option letters: from the command line, from a macro (built-in
// 141) or from a library (NXEXECUTE). Texts executed with R are kept in the retrieve list,
// which built-ins 373 (previous) and 374 (next) step through onto the command line.
//
// Option letters, without regard to case: W (wait; base flags 0x225 instead of 0x221), A
// (asynchronous, +0x80), R (record in the retrieve list, +0x100), Z and L (answer the text of
// rc), S (finish the current window's pending command step first), M (record the execution
// into a keyboard macro being recorded), D (refresh the screen afterwards).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

struct CommandOutcome {
    int32_t status = 0;
    bool answers_text = false;  // Z or L was given: `text` is the answer
    std::string text;           // the text of rc
};

// Runs `text` (none: the command line's text) with `options` (none: no letters). A letter
// outside "WARZLSMD" is reported as -3015 and nothing runs.
CommandOutcome ExecuteCommandWithOptions(Interpreter& in, const std::optional<std::string>& text,
                                         const char* options);
// Window 0: the current one; another id is made current for the run (-2088 "Invalid object
// handle" when it names no window, and nothing runs). The status of the run.
int NXEXECUTE(int window_id, const char* command, const char* options);

// 141: optional command text ("" counts as none), optional options.
void OpExecuteCommand(Interpreter& in);
// 373 and 374: only while the command line is the current window (else halt -2073).
void OpRetrievePrevious(Interpreter& in);
void OpRetrieveNext(Interpreter& in);

}  // namespace engine
