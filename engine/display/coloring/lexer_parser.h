// Parsing a lexer definition's pending section into its tables.
//
// A section is read key by key (IniNextKeyValue). IDCHARS and CASE-SENSITIVE come first; the
// first other key resets the definition with them; then word lists, comments and styles add
// to it. Errors are not returned: each goes to the "_clex_error" macro (lexer_error_hook.h).
// -3551, -3553 (except a surplus word of the column form), -3555 and a failed comment
// definition end the parse, keeping what was defined before; -3552 and -3554 are reported
// and parsing goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/display/coloring/lexer_definition.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Parses the definition's pending section, if it has one; the section is dropped first, so a
// definition counts as parsed also when an error stops its parse.
void ParseLexerDefinition(LexerDefinition* d);

// The next word of a word list at *at: a double-quoted word may hold blanks and takes the
// character after a backslash literally (a backslash at the end of the value is dropped);
// other words end at a blank (a tab belongs to the word). At most 49 characters are kept. An
// empty result ends the list: the end of the value, or "" written as a word.
std::string PopLexerWord(std::string_view value, size_t* at);

}  // namespace engine
