// The functions of command_line.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/commands/command_line.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The line always run as a program or macro file, with option letters from "PEQWA" (null: none):
// P programs only, Q invisible, W wait through "nrvwait", A asynchronous. -3015 for a letter
// outside the set (not reported).
int32_t ExecuteCommandString(Interpreter& in, std::string_view line, const char* options);

}  // namespace engine
