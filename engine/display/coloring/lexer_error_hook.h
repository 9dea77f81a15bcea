// How parse errors of lexer definitions reach the macros: they go, as one text argument, to
// the macro "_clex_error" through a deferred call after the current command. The macro layer
// installs a LexerErrorHook that finds the macro and posts the call; without a hook, or
// without the macro, errors are dropped.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

class LexerErrorHook {
  public:
    virtual ~LexerErrorHook() = default;
    // True when a macro procedure named "_clex_error" exists.
    virtual bool ErrorMacroExists() = 0;
    // Posts a deferred call of "_clex_error" with one length-prefixed text argument.
    virtual void PostErrorMacroCall(std::string_view argument) = 0;
};

// The hook in force (null: errors are dropped). Returns the one it replaces.
LexerErrorHook* SetLexerErrorHook(LexerErrorHook* hook);

// Builds the argument: the file name, one zero byte, the code in decimal, a blank, the
// definition's name, "]", the key, "=", the value as read; then, when `line` is known (> 0),
// another zero byte and the number of the file's line that could not be read, in decimal (1 for
// the first line); and posts it when the macro exists.
void ReportLexerError(std::string_view file_name, int32_t code, std::string_view lexer_name,
                      std::string_view key, std::string_view value, int32_t line = 0);

// The 1-based number of the line of `text` that holds byte `offset`.
int32_t LexerLineNumber(std::string_view text, size_t offset);

}  // namespace engine
