#include "common/regex/regex_prefix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/regex/regex_compile.h"
#include "common/regex/regex_dump.h"
#include "common/regex/regex_match.h"
#include "regex_random_patterns.h"

namespace common {

namespace {

// The prefix of a pattern as its sets one after another, "" when there is none.
std::string PrefixOf(const char* pattern, bool ignore_case = false) {
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    options.ignore_case = ignore_case;
    EXPECT_EQ(CompileRegex(&state, pattern, int32_t(std::strlen(pattern)), options), 0);
    std::string sets;
    for (int j = 0; j < state.prefix.length; ++j) sets += DumpRegexMap(state.prefix.maps[j]);
    FreeRegexState(&state);
    return sets;
}

TEST(FindRegexPrefix, SetsForEachOffset) {
    struct Case {
        const char* pattern;
        bool ignore_case;
        const char* sets;
    };
    const Case cases[] = {
        {"needle[0-9]+", false, "[n][e][e][d][l][e][0-9]"},
        {"NEEDLE", true, "[Nn][Ee][Ee][Dd][Ll][Ee]"},
        // Bounded repetitions count: six digits before the match may end.
        {"[0-9]{6,}", false, "[0-9][0-9][0-9][0-9][0-9][0-9]"},
        {"a{2,3}b", false, "[a][a][ab]"},
        // An empty iteration below the minimum waives it, so "b" may come first.
        {"(a?){2}bc", false, "[ab][a-c]"},
        {"zebra|quagmire", false, "[qz][eu][ab][gr][am]"},
        {"(ab|c)d", false, "[ac][bd]"},
        // Any character in the middle; zero-width checks and a negation are passed over.
        {"a.b", false, "[a][^][b]"},
        {"^ab$c", false, "[a][b][c]"},
        {"(?!ab)cd", false, "[c][d]"},
        // A back reference or a line break ends the prefix.
        {"(ab)\\1", false, "[a][b]"},
        {"ab\\ncd", false, "[a][b]"},
        // What the first-character scan finds alone gives no prefix.
        {"a", false, ""},
        {"[ab]x*", false, ""},
        {".", false, ""},
        {"a*", false, ""},
        {"a{,2}b", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrefixOf(c.pattern, c.ignore_case), c.sets) << c.pattern;
    }
}

TEST(FindRegexPrefixCandidate, FindsTheFirstStartThatFits) {
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    ASSERT_EQ(CompileRegex(&state, "[0-9]{3}x", 9, options), 0);
    // Near misses at every position of the vector blocks and the bytes after them, then the
    // start that fits.
    std::string text(200, '1');
    for (size_t i = 3; i < text.size(); i += 4) text[i] = 'y';
    text += "12x 123x";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t* last = bytes + text.size() - state.prefix.length;
    const uint8_t* found = FindRegexPrefixCandidate(state.prefix, bytes, last);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found - bytes, int(text.size()) - 4);
    EXPECT_EQ(FindRegexPrefixCandidate(state.prefix, bytes, last - 1), nullptr);
    FreeRegexState(&state);
}

// A word without regard to case: each offset's set is a letter in both cases, tested by one
// comparison with the case bit set. Starts one byte away from a match must not pass, in the
// vector blocks or after them.
TEST(FindRegexPrefixCandidate, FindsAWordInEitherCaseOnly) {
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    options.ignore_case = true;
    ASSERT_EQ(CompileRegex(&state, "needle", 6, options), 0);
    ASSERT_EQ(state.prefix.length, 6);
    // Six bytes each, every one a byte away from a match: n as o, l as D, e as % (another
    // bit), d as \x04, e as a blank, the last e as a NUL.
    static const char kNearMisses[] = "oeedleneedDeneedl%nee\x04lene dleNEEDL";
    const std::string near_misses = std::string(kNearMisses, sizeof kNearMisses);
    for (const size_t lead : {size_t{0}, size_t{5}, size_t{70}, size_t{150}}) {
        std::string text = std::string(lead, 'e') + near_misses + near_misses + "xx NeEdLe";
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const uint8_t* last = bytes + text.size() - state.prefix.length;
        const uint8_t* found = FindRegexPrefixCandidate(state.prefix, bytes, last);
        ASSERT_NE(found, nullptr) << lead;
        EXPECT_EQ(found - bytes, int(text.size()) - 6) << lead;
        EXPECT_EQ(FindRegexPrefixCandidate(state.prefix, bytes, last - 1), nullptr) << lead;
    }
    FreeRegexState(&state);
}

// The break hook as a work budget: a search that backtracks through more than about 300,000
// frames is stopped and gives no verdict.
int OverBudget(void* context) {
    return ++*static_cast<int*>(context) > 300;
}

// Every start of long texts, with the prefix and without it: the same answers. Patterns begin
// with literals, classes and bounded repetitions so that most have a prefix.
TEST(FindRegexPrefix, SkippingStartsChangesNoResult) {
    RandomRegexPatterns patterns(20261215);
    static const char* const kHeads[] = {"ab", "[ab]{2,}", "a[bc]", "Ab", "[a-c]{3}", "a.b",
                                         "(ab)", "ba(c|a)", "[^ ]{3}", "a{3,}", "(?:ab|ca)",
                                         "(a?){2}b", ""};
    RegexMatcher matcher;
    int polls = 0;
    matcher.hooks.context = &polls;
    matcher.hooks.IsBreakPressed = OverBudget;
    int mismatches = 0;
    for (int p = 0; p < 400; ++p) {
        const std::string pattern =
            kHeads[patterns.Pick(int(std::size(kHeads)))] + patterns.Pattern();
        RegexCompileOptions options;
        options.syntax = 'U';
        options.ignore_case = p % 3 == 0;
        RegexState with, without;
        ASSERT_EQ(CompileRegex(&with, pattern.data(), int32_t(pattern.size()), options), 0);
        ASSERT_EQ(CompileRegex(&without, pattern.data(), int32_t(pattern.size()), options), 0);
        without.prefix = RegexPrefix{};
        for (int t = 0; t < 3; ++t) {
            const std::string text = patterns.Text(120);
            const int32_t n = int32_t(text.size());
            for (int32_t start = 1; start <= n; start += 1 + patterns.Pick(8)) {
                polls = 0;
                matcher.break_countdown = 1000;
                const int32_t a = MatchRegexInString(&matcher, &with, start, text.data(), n, false);
                const int32_t b =
                    MatchRegexInString(&matcher, &without, start, text.data(), n, false);
                if (polls > 300) continue;
                const bool same = a == b && (a == 0 || (with.match_length == without.match_length &&
                                                        with.groups_set == without.groups_set));
                if (!same && ++mismatches <= 10) {
                    ADD_FAILURE() << "\"" << pattern << "\" in \"" << text << "\" from " << start
                                  << ": " << a << " against " << b;
                }
            }
        }
        FreeRegexState(&with);
        FreeRegexState(&without);
    }
    FreeRegexStack(&matcher);
}

}  // namespace

}  // namespace common
