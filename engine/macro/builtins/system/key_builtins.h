// The built-ins of key dispatch and keyboard-macro recording: typing text as keys, calling the
// command bound to a key, and the recording state (with the keystroke recorder's letters).
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
struct LastIndexState;
class CommandEnvironment;
class Interpreter;

// 79: text. Types the text at the cursor of the current object; -2073 halts for an object
// without text.
int BuiltinKeyin(ValueMemory* vm);
// 80: key [, key-sequence text [, mode letter E, S or D]]. Runs the command bound to the key as
// if it were pressed (default mode D); rc gets its status. With the key-sequence text the key
// also becomes the current event, and unless the text starts with byte 1 the lookup continues
// the prefix sequence in progress (`keys`: the interpreter's key-sequence state).
int BuiltinCallKey(ValueMemory* vm, int32_t argc, LastIndexState* keys = nullptr,
                   CommandEnvironment* commands = nullptr);
// 383: [option [, value]]; sets rc. An option of two or more characters starting with K calls
// the keystroke recorder with the second letter (A, B, D, E, I, K, P or R) and the value;
// otherwise the first letter of B (start recording into the current view's buffer), E (stop),
// M (the record-source flag; a value sets both copies), R (the running flag; a value sets it),
// S (1 while recording); without an option M. Other letters halt with -3015, values that are no
// decimal integer with -3009.
int BuiltinMacroRecording(ValueMemory* vm, int32_t argc);

void OpKeyin(Interpreter& in);
void OpCallKey(Interpreter& in);
void OpMacroRecording(Interpreter& in);

}  // namespace engine
