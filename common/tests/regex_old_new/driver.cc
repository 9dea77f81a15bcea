// The matcher of one source tree against another's: prints every outcome (match, length,
// groups, cursor mark, end values, or the break-key budget spent) of generated patterns, and of
// sequences shaped for the one-pass path, over generated texts, searched in strings from every
// start and over line sources, so that two builds' outputs can be compared byte for byte. Built
// and run by run.sh; not part of the test binary.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../regex_line_source.h"
#include "../regex_random_patterns.h"
#include "common/regex/regex_compile.h"
#include "common/regex/regex_match.h"

using namespace ::common;
using namespace ::platform;

namespace {

// The break hook as a work budget: a search stopped by it reports that, so both builds must
// stop at the same push.
int polls = 0;
int Budget(void*) {
    return ++polls > 300;
}

std::string Outcome(int rc, int32_t at, const RegexState& st) {
    std::string o = "rc" + std::to_string(rc);
    if (polls > 300) o += " BUDGET";
    if (rc != 0 && at == 0) return o;
    o += " at" + std::to_string(at) + " len" + std::to_string(st.match_length) + " g" +
         std::to_string(st.groups_set) + ":";
    for (int g = 0; g < kRegexGroupCount; ++g) {
        if (!(st.groups_set & (1u << g))) continue;
        o += std::to_string(st.groups[g].start) + "-" + std::to_string(st.groups[g].end) + ",";
    }
    o += " c" + std::to_string(st.cursor_mark) + "/" + std::to_string(st.cursor_position[0]) + "." +
         std::to_string(st.cursor_position[1]);
    o += " e" + std::to_string(st.end_position[0]) + "." + std::to_string(st.end_position[1]);
    return o;
}

// Prints the outcomes of one pattern over three generated texts.
void RunPattern(RandomRegexPatterns& gen, RegexMatcher& matcher, int p,
                const std::string& pattern) {
    RegexState st;
    RegexCompileOptions options;
    options.syntax = 'U';
    options.direction = gen.Pick(3) == 0 ? -1 : 1;
    options.ignore_case = gen.Pick(4) == 0;
    const int crc = CompileRegex(&st, pattern.data(), int32_t(pattern.size()), options);
    printf("P%d \"%s\" d%d i%d crc%d\n", p, pattern.c_str(), options.direction, options.ignore_case,
           crc);
    if (crc != 0) {
        FreeRegexState(&st);
        return;
    }
    for (int t = 0; t < 3; ++t) {
        const std::string text = gen.Text(t == 2 ? 200 : 40);
        const int32_t n = int32_t(text.size());
        for (int32_t start = 0; start <= n + 1; start += 1 + (t == 2 ? gen.Pick(9) : 0)) {
            polls = 0;
            matcher.break_countdown = 1;
            const int32_t at = MatchRegexInString(&matcher, &st, start, text.data(), n, false);
            printf(" s%d.%d %s\n", t, start, Outcome(at > 0 ? 0 : 1, at, st).c_str());
        }
        if (text.empty()) continue;
        std::vector<std::string> pieces(1);
        for (char c : text) {
            pieces.back() += c;
            if (c == '\n' || gen.Pick(8) == 0) pieces.emplace_back();
        }
        if (pieces.back().empty()) pieces.pop_back();
        const size_t block_lines = gen.Pick(3) == 0 ? 0 : 1 + size_t(gen.Pick(4));
        for (int32_t from = 0; from < n; from += 1 + gen.Pick(5)) {
            LineSource source(pieces, options.direction < 0, block_lines);
            source.Set(from);
            polls = 0;
            matcher.break_countdown = 1;
            const int rc = RegexSearch(&matcher, &st, source.Callbacks());
            printf(" l%d.%d %s\n", t, from,
                   Outcome(rc, rc == 0 ? source.position() : 0, st).c_str());
        }
    }
    FreeRegexState(&st);
}

}  // namespace

// The generated patterns, then as many sequences shaped for the one-pass path.
int main(int argc, char** argv) {
    const uint32_t seed = argc > 1 ? uint32_t(atoi(argv[1])) : 1;
    const int count = argc > 2 ? atoi(argv[2]) : 1000;
    RandomRegexPatterns gen(seed);
    RegexMatcher matcher;
    matcher.hooks.IsBreakPressed = Budget;
    for (int p = 0; p < count; ++p) {
        std::string pattern = gen.Pattern();
        // Loops over one byte at either end of the generated pattern, where their frames are
        // given back into what follows.
        static const char* const kHeads[] = {"",    "",   "",        "a+",   "(a+)*", "[ab]*",
                                             "a*?", ".*", "(?:ab)+", "b.*c", "a{2,}", "[^ ]+"};
        static const char* const kTails[] = {"",      "",   "",  "a*", "b",
                                             "[ab]+", ".*", "$", "c?", "(b+)"};
        pattern = kHeads[gen.Pick(12)] + pattern + kTails[gen.Pick(10)];
        RunPattern(gen, matcher, p, pattern);
    }
    for (int p = 0; p < count; ++p) RunPattern(gen, matcher, count + p, gen.OnePassPattern());
    FreeRegexStack(&matcher);
}
