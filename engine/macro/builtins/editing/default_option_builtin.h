// Built-in 432: a default option read, or set and read, by number or by letter
// (engine/editing/settings/default_options.h): (option [, value]) -> the option's value after
// the change, an integer or a text. An option letter outside the built-in's alphabet, a letter-Q
// value that is not six characters, a non-numeric value of an integer option and a missing
// option halt the macro; nothing changes then.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The arguments on the stack (argc as the count byte says); 0, or the status that stopped it
// (already reported).
int BuiltinDefaultOption(Interpreter& in, int32_t argc);

void OpDefaultOption(Interpreter& in);

}  // namespace engine
