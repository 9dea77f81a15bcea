#include "engine/display/lexer_file_install.h"

#include "engine/display/lexer_registry.h"
#include "engine/macro/builtins/lexer_file_builtin.h"

void InstallLexerFileBuiltin() {
    LexerFileHooks hooks = SetLexerFileHooks({});
    hooks.load = LoadLexerFile;
    SetLexerFileHooks(hooks);
}
