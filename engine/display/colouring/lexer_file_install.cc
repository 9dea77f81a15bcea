/*
 * Sets LoadLexerFile as the load hook and hands the other hooks returned by the first call back
 * unchanged.
 */
#include "engine/display/colouring/lexer_file_install.h"

#include "engine/display/colouring/lexer_registry.h"
#include "engine/macro/builtins/installed/lexer_file_builtin.h"

void InstallLexerFileBuiltin() {
    LexerFileHooks hooks = SetLexerFileHooks({});
    hooks.load = LoadLexerFile;
    SetLexerFileHooks(hooks);
}
