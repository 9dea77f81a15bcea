// Connects built-in 465 (engine/macro/builtins/installed/lexer_file_builtin.h) to the lexer registry.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

// Installs LoadLexerFile as the built-in's loader, keeping any view-refresh hook installed.
void InstallLexerFileBuiltin();

}  // namespace engine
