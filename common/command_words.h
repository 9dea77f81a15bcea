// Words of a command's argument text: blank-separated, or enclosed in double quotes. Inside
// quotes a backslash makes the next quote or backslash part of the word, so any name can be
// written as one word that can never add options or commands; any other backslash stays as it
// is. QuoteCommandWord writes a word that TakeCommandWord reads back unchanged.
#pragma once

#include <string>
#include <string_view>

#include "common/common_namespace.h"

namespace common {

std::string QuoteCommandWord(std::string_view word);

// The next word of *rest (which then starts after it); false when only blanks are left.
// *quoted tells whether the word was enclosed in quotes (a missing closing quote ends it at the
// end of the text).
bool TakeCommandWord(std::string_view* rest, std::string* word, bool* quoted = nullptr);

}  // namespace common
