#include "engine/macro/commands/command_environment.h"

#include "common/program_lookup.h"

std::string CommandEnvironment::CommandProcessor() {
    char shell[1024];
    if (GetShellName(shell, sizeof shell) != 0) return "/bin/sh";
    return shell;
}

CommandEnvironment* NeutralCommandEnvironment() {
    static CommandEnvironment neutral;
    return &neutral;
}
