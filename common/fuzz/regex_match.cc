// Compiles a pattern and runs it over a text, both from the input: byte 0 chooses the syntax,
// case, direction and a pattern length (bits), the pattern follows, the rest is the text. A
// search must end (the break hook serves as a work budget), and a match must lie inside the text
// with its groups inside the match.
#include "common/regex/regex_match.h"

#include <algorithm>
#include <cstdlib>

#include "common/regex/regex_compile.h"
#include "fuzz/replay.h"

namespace common {

namespace {

int OverBudget(void* context) {
    return ++*static_cast<int*>(context) > 200;
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    const uint8_t mode = data[0];
    const size_t pattern_length = std::min<size_t>(size - 1, 1 + data[1] % 64);
    const char* pattern = reinterpret_cast<const char*>(data + 2);
    const size_t available = size - 2;
    const size_t plen = std::min(pattern_length, available);
    const char* text = pattern + plen;
    const int32_t length = int32_t(available - plen);

    RegexCompileOptions options;
    options.syntax = "RUB"[mode % 3];
    options.ignore_case = (mode >> 2) & 1;
    options.direction = (mode >> 3) & 1 ? -1 : 1;
    options.record_text = (mode >> 4) & 1;
    RegexState state;
    RegexMatcher matcher;
    int polls = 0;
    matcher.hooks.context = &polls;
    matcher.hooks.IsBreakPressed = OverBudget;
    if (CompileRegex(&state, pattern, int32_t(plen), options) == 0) {
        const int32_t start = options.direction < 0 ? length + 1 : 1;
        const int32_t at = MatchRegexInString(&matcher, &state, start, text, length, false);
        if (at < 0 || at > length + 1) std::abort();
        if (at > 0) {
            const int32_t n = state.match_length;
            if (n < 0 || at - 1 + n > length) std::abort();
            for (int g = 0; g < kRegexGroupCount; ++g) {
                if (!(state.groups_set & (1u << g))) continue;
                const RegexGroupSpan& s = state.groups[g];
                if (s.end < 0 || s.end > n) std::abort();
            }
        }
    }
    FreeRegexStack(&matcher);
    FreeRegexState(&state);
    return 0;
}

}  // namespace common
