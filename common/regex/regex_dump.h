// A readable text form of a compiled program, one token per line, for tests and debugging.
#pragma once

#include <string>

#include "common/common_namespace.h"
#include "common/regex/regex_state.h"

namespace common {

// Lines look like "1 run-lit a stop=0 run=2" or "0 split-skip +1 +3"; jumps are shown relative,
// as stored. A last line gives the first-character set ("first [ab]") or "first none".
std::string DumpRegexProgram(const RegexState& state);

// The members of a 256-bit map as a bracketed list with ranges, e.g. "[0-9A-Z_]"; a map of more
// than 128 members is shown as its complement, "[^...]".
std::string DumpRegexMap(const uint8_t* map);

}  // namespace common
