// The passes over a finished token program: the first-character set, the fast runs and the
// splits' first items.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"
#include "common/regex/regex_state.h"

namespace common {

// Fills `first_set` (256 bytes) with every byte that can begin a match. Returns false, leaving
// the set meaningless, when a match can begin without a byte from it: the program can match the
// empty string, or a zero-width path from its start reaches any character, a line start or end,
// a line break, a back reference or a negation.
bool ComputeRegexFirstSet(const RegexToken* tokens, int32_t count, uint8_t* first_set);

// Turns a literal, any-character or set token that is directly followed by its own trailing
// repetition into a fast run, where what follows the repetition tells the run where to stop.
void MakeRegexFastRuns(RegexToken* tokens, int32_t count);

// Records in each split (token field `run`) how many group boundaries and cursor marks lie
// between its first choice's target and the first item of that choice, so the matcher can
// test that item without walking to it.
void MarkRegexSplitItems(RegexToken* tokens, int32_t count);

}  // namespace common
