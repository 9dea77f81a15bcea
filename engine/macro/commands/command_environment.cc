#include "engine/macro/commands/command_environment.h"

#include "common/error_codes.h"
#include "common/program_lookup.h"
#include "engine/macro/commands/neutral_environment.h"

namespace engine {

std::string UserCommandProcessor() {
    char shell[1024];
    if (GetShellName(shell, sizeof shell) != 0) return "/bin/sh";
    return shell;
}

namespace {

// The environment commands run with before the front end installs its own.
NeutralEnvironment g_neutral_environment;

}  // namespace

CommandEnvironment* NeutralCommandEnvironment() {
    return &g_neutral_environment;
}

}  // namespace engine
