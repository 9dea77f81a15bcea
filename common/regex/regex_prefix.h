// The prefix of a compiled program: for each of the first few byte offsets of a match, the set
// of bytes every match can hold there. The compiler finds it (`FindRegexPrefix`); a forward
// search asks `FindRegexPrefixCandidate` for the next start whose bytes fit every set and tries
// no start before it, testing many starts at once on the two most selective offsets. So
// "needle[0-9]+" or "[0-9]{6,}" is tried only where the text could match, instead of at every
// "n" or every digit. Nothing skipped changes a result: an attempt from a start whose bytes do
// not fit could only have failed.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

inline constexpr int kRegexPrefixMax = 16;
// A set the vector scan tests: a union of byte ranges, or of their complement.
inline constexpr int kRegexProbeRanges = 3;

struct RegexPrefixProbe {
    uint8_t offset = 0;
    uint8_t ranges = 0;  // 0: this probe is not used
    uint8_t negated = 0;  // the set is every byte outside the ranges
    uint8_t low[kRegexProbeRanges] = {};
    uint8_t high[kRegexProbeRanges] = {};
    // Set when the set is one byte, or two bytes that differ in one bit (a letter in either
    // case): a byte x is in it when (x | fold_bit) == fold_value, one comparison where the
    // ranges take one for each. The ranges describe the same set.
    uint8_t folded = 0;
    uint8_t fold_bit = 0;
    uint8_t fold_value = 0;
};

struct RegexPrefix {
    // Offsets 0 .. length-1 are known; 0 = nothing that narrows the first-character set.
    uint8_t length = 0;
    // Bit c of maps[j] (as RegexMapHas reads it): some match may hold byte c at offset j.
    uint8_t maps[kRegexPrefixMax][32] = {};
    RegexPrefixProbe probes[2];
};

struct RegexToken;

// Fills `out` for the program tokens[0..count) (ending in its kOpEnd, no fast runs yet). Along
// every path an attempt can take, the j-th byte consumed lies at offset j from the start until
// a token that may end the match or move the position otherwise (the end, a line break, a
// back reference, "\n" over record text); the prefix stops before the first offset that such
// a token can reach.
void FindRegexPrefix(const RegexToken* tokens, int32_t count, RegexPrefix* out);

// The first start s in [from, last] whose bytes s[0 .. length) all fit, or null. The caller
// makes sure that the bytes up to last + length - 1 may be read.
const uint8_t* FindRegexPrefixCandidate(const RegexPrefix& prefix, const uint8_t* from,
                                        const uint8_t* last);

}  // namespace common
