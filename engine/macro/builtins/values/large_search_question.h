// The question a search asks when its regular-expression backtracking stack grows very large:
// the matcher's memory hook (RegexHooks::MemoryHook) with the interpreter as its context.
//
// States of one search: not asked; asked and allowed; refused. The first call asks -2094 in a
// Yes/No box. After Yes the search goes on (0) unless the break key is pressed, and it is not
// asked again; after No or a break every call answers -2038 "Command cancelled" until the
// search front end resets the states when the search ends.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// `context` is the Interpreter whose host asks and whose break key is polled.
int LargeSearchQuestion(void* context);
// Called when a search ends: the next large search asks again.
void ResetLargeSearchQuestion();

// Makes the question the memory hook of the buffer search and of the string built-ins' matcher,
// with `in` asking; the buffer search resets it after each search, the string built-ins after
// each match. Called once at engine start.
void InstallLargeSearchQuestion(Interpreter& in);

}  // namespace engine
