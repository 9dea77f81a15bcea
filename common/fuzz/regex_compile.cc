// Compiles arbitrary bytes as a pattern in each syntax, with and without ignoring case and
// record text. Every compilation must end with 0 or an error code, and a successful one with a
// well-formed program: jumps inside it, the end token last.
#include "common/regex/regex_compile.h"

#include <cstdlib>

#include "common/regex/regex_dump.h"
#include "fuzz/replay.h"

namespace common {

namespace {

void CheckProgram(const RegexState& state) {
    const int32_t count = state.last_token + 1;
    if (count < 1 || state.tokens[count - 1].op != kOpEnd) std::abort();
    for (int32_t i = 0; i < count; ++i) {
        const RegexToken& t = state.tokens[i];
        if (t.op >= kOpCount) std::abort();
        const bool two = t.op == kOpSplitSkipFirst || t.op == kOpSplitEnterFirst ||
                         t.op == kOpRepeatMax || t.op == kOpRepeatMin;
        const bool one = two || t.op == kOpJump || t.op == kOpNegationStart;
        if (two && (i + t.a < 0 || i + t.a >= count)) std::abort();
        if (one && (i + t.b <= 0 || i + t.b >= count)) std::abort();
        if (t.op == kOpSet || t.op == kOpRunSet) i += kRegexSetSlots - 1;
    }
    (void)DumpRegexProgram(state);
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const char* pattern = reinterpret_cast<const char*>(data);
    RegexState state;
    for (char syntax : {'R', 'U', 'B'}) {
        for (int variant = 0; variant < 2; ++variant) {
            RegexCompileOptions options;
            options.syntax = syntax;
            options.ignore_case = variant == 1;
            options.record_text = variant == 1;
            const int rc = CompileRegex(&state, pattern, int32_t(size), options);
            if (rc == 0) {
                CheckProgram(state);
            } else if (rc != -2500 && rc != -8) {
                std::abort();
            }
        }
    }
    FreeRegexState(&state);
    return 0;
}

}  // namespace common
