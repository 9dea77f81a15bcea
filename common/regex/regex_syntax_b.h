// Syntax B of the regular expressions, and its rewriting into syntax U text.
//
// B is a wildcard-like syntax: "?" any character, "*" any run (minimal), "{...}" a capturing
// group numbered from 0, "[~...]" a negated set, "|" an alternation of the two neighbouring
// items only, "\:n,m" a bounded repetition. It is never compiled directly: `ConvertRegexBToU`
// rewrites it, character by character over a stack of text items, into syntax U, which the
// compiler then reads. The rewrite reports no errors; whatever is wrong shows when the U text is
// compiled.
#pragma once

#include <cstdint>
#include <string>

#include "common/common_namespace.h"

namespace common {

// Returns the U text of a B pattern (the pattern ends at `length` bytes or at a zero byte). The
// last pattern and its text are kept, so converting the same pattern again costs one comparison;
// the returned text stays valid until the next call.
const std::string& ConvertRegexBToU(const char* pattern, int32_t length);

}  // namespace common
