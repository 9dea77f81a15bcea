// The match built-ins over loaded buffers and windows:
//   224 buffer match: option letters from "HEVXBD", find-first flag, name. Pushes the matched
//       name (the document name when that matched), "" when nothing matched; with V the buffer
//       id, its modified flag word, its flags byte and the name, separated by single blanks.
//       rc is 0 or -3022 "String not found". Without find-first the walk goes on after the
//       buffer the last call found.
//   444 window match: option letters from "IXHENA", restart flag, name. Pushes the id of the
//       next window that shows the file (window_names.h), or 0.
// A letter outside the alphabet halts the macro with -3015 "Invalid argument".
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

int BuiltinBufferMatch(ValueMemory* vm, int32_t argc);  // 224: options, find-first, name
int BuiltinWindowMatch(ValueMemory* vm, int32_t argc);  // 444: options, restart, name

void OpBufferMatch(Interpreter& in);
void OpWindowMatch(Interpreter& in);

}  // namespace engine
