// The command-line text built-ins: read and set the text and the selection of the current
// object when it is a text field (the command line or a text box; any other current object
// halts the macro with -2073). Selections are 1-based.
//
// Each takes a count byte; its arguments are on the stack, variables as references.
//   142: text variable [, variables]: the text; with two variables the second gets the
//        selection's end (the cursor column); with three the second gets its start and the
//        third its end; a fourth gets the host's own text of the command line (1024 bytes at
//        most; empty for a text box). Answers 0.
//   143: text [, start -1, end -1, host text]: a non-empty host text is handed to the host's
//        command line first; then the text is set and start..end selected when start > 0 (an
//        end below 0 takes the start). Answers 0.
//   244: [start variable, end variable]: the selection; rc and the answer are its end.
//   356: start [, end = start]: selects start..end. Answers 0.
// Empty optional numbers take their defaults; a number that is no number reports -3009.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

int BuiltinGetCommandLine(ValueMemory* vm, int32_t argc);        // 142
int BuiltinSetCommandLine(ValueMemory* vm, int32_t argc);        // 143
int BuiltinCommandLineSelection(ValueMemory* vm, int32_t argc);  // 244
int BuiltinSelectCommandLine(ValueMemory* vm, int32_t argc);     // 356

void OpGetCommandLine(Interpreter& in);
void OpSetCommandLine(Interpreter& in);
void OpCommandLineSelection(Interpreter& in);
void OpSelectCommandLine(Interpreter& in);

}  // namespace engine
