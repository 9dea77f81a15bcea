/*
 * Swaps the hook set out, changes just its loader to LoadLexerFile and puts it back.
 */
#include "engine/display/coloring/lexer_file_install.h"

#include "engine/display/coloring/lexer_registry.h"
#include "engine/macro/builtins/installed/lexer_file_builtin.h"

namespace engine {

void InstallLexerFileBuiltin() {
    LexerFileHooks hooks = SetLexerFileHooks({});
    hooks.load = LoadLexerFile;
    SetLexerFileHooks(hooks);
}

}  // namespace engine
