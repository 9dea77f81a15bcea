#include "common/regex/regex_required.h"

#include <gtest/gtest.h>

#include <string>

#include "common/regex/regex_compile.h"
#include "common/regex/regex_dump.h"
#include "common/regex/regex_match.h"
#include "regex_random_patterns.h"

namespace common {

namespace {

// The required string as text: the first case form, then "/" and the second where they differ;
// "" when nothing is required.
std::string Required(const std::string& pattern, char syntax, bool ignore_case = false) {
    RegexState state;
    RegexCompileOptions options;
    options.syntax = syntax;
    options.ignore_case = ignore_case;
    EXPECT_EQ(CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options), 0);
    const RegexRequirement& r = state.required;
    std::string first(reinterpret_cast<const char*>(r.forms[0]), r.length);
    std::string second(reinterpret_cast<const char*>(r.forms[1]), r.length);
    FreeRegexState(&state);
    return first == second ? first : first + "/" + second;
}

TEST(FindRegexRequirement, TheLiteralsEveryMatchPassesInOnePiece) {
    const struct {
        char syntax;
        std::string pattern;
        std::string want;
    } cases[] = {
        {'U', "(a+)*b", "b"},
        {'U', "x*yz", "yz"},          // an optional item first: the run is no prefix
        {'U', "a.*b(c)d", "bcd"},     // group marks do not break a run
        {'U', "a.*bc.*defg", "defg"}, // the longest run
        {'U', "a.*bc.*de", "de"},     // of equal ones the later
        {'U', "[0-9]+ab+c", "ab"},    // a repetition ends a run after its first copy
        {'U', "(?:ab|ac)d", "d"},
        {'U', "x(?:ab){2}y", "y"},
        {'U', "x(?:ab){0,2}y", "y"},
        {'U', "(?!abc)x+d", "d"},     // a negation's own literals are not required
        {'R', "(a@)#b", "b"},
        {'R', "?~xyz", "yz"},         // the negation covers only "x"
        {'U', "needle[0-9]+", ""},    // a prefix is tested by every attempt at once
        {'U', "a|b", ""},
        {'U', "(a|b)*", ""},
        {'U', "a?", ""},
        {'U', "", ""},
        {'U', ".*(?:x|y)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.syntax) + " \"" + c.pattern + "\"");
        EXPECT_EQ(Required(c.pattern, c.syntax), c.want);
    }
    EXPECT_EQ(Required("x*Quux", 'U', true), "quux/QUUX");
}

std::string Consumable(const RegexState& state) {
    uint8_t map[32] = {};
    for (int c = 0; c < 256; ++c) {
        if (state.required.consumable[c]) RegexMapAdd(map, uint8_t(c));
    }
    return DumpRegexMap(map);
}

TEST(FindRegexRequirement, TheConsumableBytes) {
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    ASSERT_EQ(CompileRegex(&state, "(a+)*[0-3]b", 11, options), 0);
    EXPECT_EQ(Consumable(state), "[0-3ab]");
    ASSERT_EQ(CompileRegex(&state, "(a+)*.b", 7, options), 0);
    EXPECT_EQ(Consumable(state), "[^]");
    options.ignore_case = true;
    ASSERT_EQ(CompileRegex(&state, "(x)\\1*b", 7, options), 0);
    EXPECT_EQ(Consumable(state), "[BXbx]");
    FreeRegexState(&state);
}

int CountPolls(void* context) {
    ++*static_cast<int*>(context);
    return 0;
}

// Nested repetitions on text that lacks what they need fail without trying the ways to split
// it: fewer than 1000 frames are pushed in all (the break key is polled on the first push and
// then every 1000th).
TEST(RegexSearch, NestedRepetitionsFailAtOnceWhenTheRequiredStringIsMissing) {
    const struct {
        std::string pattern;
        std::string text;
        int32_t want;  // the 1-based match start, 0 = none
    } cases[] = {
        {"(a+)*b", std::string(30, 'a'), 0},
        {"(a+)*b", std::string(30, 'a') + "\nb", 32},  // the b lies past the line break
        {"(?:a|aa)+c", std::string(200, 'a') + " c", 0},
        {"(a*)*\\1b", std::string(40, 'a') + "\n" + std::string(40, 'a') + "b", 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        RegexState state;
        RegexCompileOptions options;
        options.syntax = 'U';
        ASSERT_EQ(CompileRegex(&state, c.pattern.data(), int32_t(c.pattern.size()), options), 0);
        RegexMatcher matcher;
        int polls = 0;
        matcher.hooks.context = &polls;
        matcher.hooks.IsBreakPressed = CountPolls;
        const int32_t at =
            MatchRegexInString(&matcher, &state, 1, c.text.data(), int32_t(c.text.size()), false);
        EXPECT_LE(polls, 1);
        EXPECT_EQ(at, c.want);
        FreeRegexStack(&matcher);
        FreeRegexState(&state);
    }
}

// Stops a search after about 50,000 frames, so a generated pattern that backtracks without end
// on some text is left out of the comparison.
struct Budget {
    int polls = 0;
};
int OverBudget(void* context) {
    return ++static_cast<Budget*>(context)->polls > 50;
}

struct Found {
    int32_t at = 0;
    int32_t length = 0;
    uint32_t groups_set = 0;
    std::string groups;
    int32_t cursor = 0;
    bool operator==(const Found&) const = default;
};

// Searches with the program as compiled, or with its required string dropped.
Found Search(RegexState* state, bool with_check, const std::string& text, int32_t start,
             bool* over_budget) {
    const RegexRequirement kept = state->required;
    if (!with_check) state->required.length = 0;
    RegexMatcher matcher;
    Budget budget;
    matcher.hooks.context = &budget;
    matcher.hooks.IsBreakPressed = OverBudget;
    Found f;
    f.at = MatchRegexInString(&matcher, state, start, text.data(), int32_t(text.size()), false);
    if (budget.polls > 50) *over_budget = true;
    if (f.at) {
        f.length = state->match_length;
        f.groups_set = state->groups_set;
        for (int g = 0; g < kRegexGroupCount; ++g) {
            if (state->groups_set & (1u << g)) {
                f.groups += std::to_string(state->groups[g].start) + "-" +
                            std::to_string(state->groups[g].end) + " ";
            }
        }
        f.cursor = state->cursor_mark;
    }
    FreeRegexStack(&matcher);
    state->required = kept;
    return f;
}

// The differential test: every generated pattern that has a required string, searched for in
// both directions from every start of generated texts, finds the same match, groups and cursor
// mark with the check as without it.
TEST(RegexSearch, TheRequiredStringCheckChangesNoResult) {
    RandomRegexPatterns gen(20261214);
    int compared = 0, with_requirement = 0;
    for (int round = 0; round < 800; ++round) {
        const std::string pattern = gen.Pattern();
        RegexState state;
        RegexCompileOptions options;
        options.syntax = 'U';
        options.direction = gen.Pick(3) == 0 ? -1 : 1;
        options.ignore_case = gen.Pick(4) == 0;
        if (CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options) != 0 ||
            state.required.length == 0) {  // without a required string there is no check
            FreeRegexState(&state);
            continue;
        }
        ++with_requirement;
        for (int t = 0; t < 3; ++t) {
            const std::string text = gen.Text(24);
            for (int32_t start = 0; start <= int32_t(text.size()) + 1; ++start) {
                bool over_budget = false;
                const Found with = Search(&state, true, text, start, &over_budget);
                const Found without = Search(&state, false, text, start, &over_budget);
                if (over_budget) continue;
                ++compared;
                ASSERT_EQ(with, without)
                    << "\"" << pattern << "\" " << (options.direction < 0 ? "backward" : "forward")
                    << (options.ignore_case ? " ignoring case" : "") << " in \"" << text
                    << "\" from " << start << ": found " << with.at << "+" << with.length
                    << " with the check, " << without.at << "+" << without.length << " without";
            }
        }
        FreeRegexState(&state);
    }
    // The generator must give the check something to do.
    EXPECT_GT(with_requirement, 150);
    EXPECT_GT(compared, 5000);
}

}  // namespace

}  // namespace common
