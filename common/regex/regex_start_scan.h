// Choosing where a forward search tries an attempt: the next byte that can begin a match by the
// program's first-character set, or, where the prefix (regex_prefix.h) can be read straight
// from the text, the next start whose bytes fit the prefix. The backtracking search and the
// one-pass search (regex_one_pass.h) choose their starts with the same two scans, so they try
// the same starts. Inline: they run once for every start, mostly over a few bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/common_namespace.h"
#include "common/regex/regex_byte_scan.h"
#include "common/regex/regex_prefix.h"
#include "common/regex/regex_state.h"
#include "common/text_search.h"

namespace common {

// The largest margin an item of the backtracking matcher needs to read straight from a
// segment: a prefix judges a start only where that margin lies in the segment past it.
inline constexpr int32_t kRegexReadMargin = 3;

// The first byte in [from, end) in the first-character set of `state` (valid, not empty), or
// null.
inline const uint8_t* FindRegexFirstMember(const RegexState& state, const uint8_t* from,
                                           const uint8_t* end) {
    const int one = state.first_bytes[0], two = state.first_bytes[1];
    if (state.first_count == 1 || state.first_count == 2) {
        // The next candidate is often a few bytes away: those are scanned first.
        const int other = state.first_count == 2 ? two : one;
        const uint8_t* near = end - from > 64 ? from + 64 : end;
        if (const uint8_t* q = FindEitherNear(from, near, uint8_t(one), uint8_t(other))) {
            return q;
        }
        from = near;
    }
    switch (state.first_count) {
        case 1:
            return static_cast<const uint8_t*>(std::memchr(from, one, size_t(end - from)));
        case 2:
            return FindEither(from, end, uint8_t(one), uint8_t(two));
        default:
            for (const uint8_t* r = from; r < end; ++r) {
                if (state.first_set[*r]) return r;
            }
            return nullptr;
    }
}

// The first start in [from, end) worth an attempt, or null. Where every byte the prefix
// covers, and the margin after them, lies before `end`, an attempt reads those bytes straight
// from the text, so a start whose bytes do not fit the prefix would fail; nearer the end only
// the first byte is judged. `use_prefix` is false where bytes are not read straight (record
// text).
inline const uint8_t* FindRegexStart(const RegexState& state, const uint8_t* from,
                                     const uint8_t* end, bool use_prefix) {
    const RegexPrefix& prefix = state.prefix;
    const int32_t reach = prefix.length + kRegexReadMargin;
    if (prefix.length > 0 && use_prefix && end - from > reach) {
        const uint8_t* last = end - reach;
        if (const uint8_t* q = FindRegexPrefixCandidate(prefix, from, last)) return q;
        from = last + 1;
    }
    return FindRegexFirstMember(state, from, end);
}

}  // namespace common
