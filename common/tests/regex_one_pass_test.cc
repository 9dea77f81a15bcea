#include "common/regex/regex_one_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/regex/regex_compile.h"
#include "common/regex/regex_dump.h"
#include "common/regex/regex_match.h"
#include "regex_random_patterns.h"

namespace common {

namespace {

std::string Count(const RegexOnePassStep& s) {
    if (s.max == kRegexUnlimited) return "{" + std::to_string(s.min) + ",}";
    return "{" + std::to_string(s.min) + "," + std::to_string(s.max) + "}";
}

// The one-pass form of a pattern, step by step ("" when it has none): a byte as its set, a run
// as its set and count, group boundaries as "(1" and ")1", a repeated group as "(1[a]+)*".
std::string FormOf(const char* pattern, bool ignore_case = false) {
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    options.ignore_case = ignore_case;
    EXPECT_EQ(CompileRegex(&state, pattern, int32_t(std::strlen(pattern)), options), 0);
    std::string form;
    for (int i = 0; i < state.one_pass.count; ++i) {
        const RegexOnePassStep& s = state.one_pass.steps[i];
        const std::string group = std::to_string(s.group + 1);
        if (!form.empty()) form += " ";
        switch (s.kind) {
            case kOnePassByte:
                form += DumpRegexMap(s.map);
                break;
            case kOnePassRun:
                form += DumpRegexMap(s.map) + Count(s);
                break;
            case kOnePassGroupStart:
                form += "(" + group;
                break;
            case kOnePassGroupEnd:
                form += ")" + group;
                break;
            case kOnePassGroupRepeat:
                form += "(" + group + DumpRegexMap(s.map) + (s.min ? "+)+" : "+)*");
                break;
        }
    }
    FreeRegexState(&state);
    return form;
}

TEST(FindRegexOnePass, FormsAndTheirAbsence) {
    struct Case {
        const char* pattern;
        bool ignore_case;
        const char* form;
    };
    const Case cases[] = {
        {"(a+)*b", false, "(1[a]+)* [b]"},
        {"x(a+)+b", false, "[x] (1[a]+)+ [b]"},
        {"needle([0-9]+) ([0-9]+)", false,
         "[n] [e] [e] [d] [l] [e] (1 [0-9]{1,} )1 [\\x20] (2 [0-9]{1,} )2"},
        {"[0-9]{6,}", false, "[0-9]{6,}"},
        {"a{2,3}b?c*", false, "[a]{2,3} [b]{0,1} [c]{0,}"},
        {"a{0,2}b", false, "[a]{0,2} [b]"},
        {"(ab)", false, "(1 [a] [b] )1"},
        {"Ab*", true, "[Aa] [Bb]{0,}"},
        // A variable run may hold what follows it only where nothing but empty steps follow.
        {"a*b*", false, "[a]{0,} [b]{0,}"},
        {"a+.", false, ""},
        {"a*b?a", false, ""},
        {"(a+)*a", false, ""},
        {"A*a", true, ""},
        {"[ab]*b", false, ""},
        // Shapes the form does not take: lazy repetition, alternation, a group repeated around
        // more than one run or around a run that may be empty, line marks, back references.
        {"a*?b", false, ""},
        {"a|b", false, ""},
        {"(ab)+c", false, ""},
        {"(a*)*b", false, ""},
        {"(a+)?b", false, ""},
        {"^ab", false, ""},
        {"ab$", false, ""},
        {"(a)\\1", false, ""},
        {"a\\cb", false, ""},
        {"(?!a)b", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormOf(c.pattern, c.ignore_case), c.form) << c.pattern;
    }
}

// The break hook as a work budget for the backtracker: a search that backtracks through more
// than about 30,000 frames is stopped and gives no verdict.
int OverBudget(void* context) {
    return ++*static_cast<int*>(context) > 30;
}

// Generated sequences over generated texts, from every start, with the one-pass form and with
// the backtracking matcher alone: the same match start, length, groups and cursor mark, and
// after a failed search the same unset groups.
TEST(SearchRegexOnePass, AnswersAsTheBacktrackingMatcher) {
    RandomRegexPatterns patterns(20261216);
    RegexMatcher fast, slow;
    int polls = 0;
    slow.hooks.context = &polls;
    slow.hooks.IsBreakPressed = OverBudget;
    int with_form = 0, mismatches = 0;
    for (int p = 0; p < 3000 && mismatches <= 10; ++p) {
        const std::string pattern = patterns.OnePassPattern();
        RegexCompileOptions options;
        options.syntax = 'U';
        options.ignore_case = p % 4 == 0;
        RegexState one_pass, backtracking;
        ASSERT_EQ(CompileRegex(&one_pass, pattern.data(), int32_t(pattern.size()), options), 0)
            << pattern;
        ASSERT_EQ(CompileRegex(&backtracking, pattern.data(), int32_t(pattern.size()), options), 0);
        backtracking.one_pass.count = 0;
        if (one_pass.one_pass.count > 0) ++with_form;
        for (int t = 0; one_pass.one_pass.count > 0 && t < 4; ++t) {
            const std::string text = patterns.Text(t == 3 ? 120 : 30);
            const int32_t n = int32_t(text.size());
            for (int32_t start = 1; start <= n + 1; ++start) {
                polls = 0;
                slow.break_countdown = 1000;
                const int32_t a =
                    MatchRegexInString(&fast, &one_pass, start, text.data(), n, false);
                const int32_t b =
                    MatchRegexInString(&slow, &backtracking, start, text.data(), n, false);
                if (polls > 30) continue;
                bool same = a == b && one_pass.groups_set == backtracking.groups_set &&
                            one_pass.cursor_mark == backtracking.cursor_mark;
                if (same && a != 0) {
                    same = one_pass.match_length == backtracking.match_length &&
                           std::memcmp(one_pass.groups, backtracking.groups,
                                       sizeof one_pass.groups) == 0;
                }
                if (!same && ++mismatches <= 10) {
                    ADD_FAILURE() << "\"" << pattern << "\" (ignore case " << options.ignore_case
                                  << ") in \"" << text << "\" from " << start << ": " << a << "+"
                                  << one_pass.match_length << " groups " << one_pass.groups_set
                                  << " against " << b << "+" << backtracking.match_length
                                  << " groups " << backtracking.groups_set;
                }
            }
        }
        FreeRegexState(&one_pass);
        FreeRegexState(&backtracking);
    }
    // The generator aims at the form; most of its sequences must have it for the comparison to
    // mean something.
    EXPECT_GT(with_form, 1000);
    FreeRegexStack(&fast);
    FreeRegexStack(&slow);
}

// A pattern with a one-pass form, searched by a matcher whose break hook counts its polls and
// answers with `pressed`.
struct PolledSearch {
    PolledSearch(const char* pattern, int (*pressed)(void*)) {
        matcher.hooks.context = &polls;
        matcher.hooks.IsBreakPressed = pressed;
        RegexCompileOptions options;
        options.syntax = 'U';
        EXPECT_EQ(CompileRegex(&state, pattern, int32_t(std::strlen(pattern)), options), 0);
        EXPECT_GT(state.one_pass.count, 0) << pattern;
    }
    ~PolledSearch() {
        FreeRegexStack(&matcher);
        FreeRegexState(&state);
    }
    int32_t Find(const std::string& text, int32_t start) {
        return MatchRegexInString(&matcher, &state, start, text.data(), int32_t(text.size()),
                                  false);
    }

    RegexMatcher matcher;
    RegexState state;
    int polls = 0;
};

int CountPolls(void* context) {
    ++*static_cast<int*>(context);
    return 0;
}

// A start whose attempt reads a long run and fails makes the search ask the required string
// about every later start, so a run is not read again from each start inside it. The polls
// of the break key count the work: each attempt and each byte of a run is a push.
TEST(SearchRegexOnePass, ALongFailureIsNotRepeatedFromEveryStart) {
    PolledSearch search("[xa]a*b", CountPolls);
    EXPECT_EQ(search.Find(std::string(20000, 'a') + "cxb", 1), 20002);
    EXPECT_EQ(search.state.match_length, 2);
    // One read of the run polls about 20 times; one read from each start would poll 200,000.
    EXPECT_LT(search.polls, 50);
}

// Starts before the stretch of consumable bytes that leads to the first occurrence of the
// required string are passed over before any attempt: the match found is still the leftmost,
// with its groups, wherever the stretch begins (the string's own start, inside a run, the
// search's start).
TEST(SearchRegexOnePass, StartsThatCannotReachTheRequiredStringAreSkippedExactly) {
    struct Case {
        const char* pattern;
        const char* text;
        int32_t start;
        int32_t at;      // 1-based match start, 0 for none
        int32_t length;  // of the match
    };
    const Case cases[] = {
        {"(a+)*b", "a a xaab", 1, 6, 3},   {"(a+)*b", "a a xaab", 7, 7, 2},
        {"(a+)*b", "ab aab", 2, 2, 1},     {"(a+)*b", "aa ba", 1, 4, 1},
        {"(a+)*b", "aaaa a", 1, 0, 0},     {"[ab]*c", "ab bc", 1, 4, 2},
        {"[ab]*c", "abab", 1, 0, 0},       {"x(y+)z", "xyy xyyz", 1, 5, 4},
        {"(a+)*bc", "aab abc", 1, 5, 3},   {"(a+)*b", "aab", 3, 3, 1},
    };
    for (const Case& c : cases) {
        PolledSearch search(c.pattern, CountPolls);
        EXPECT_GT(search.state.required.length, 0) << c.pattern;
        const int32_t at = search.Find(c.text, c.start);
        EXPECT_EQ(at, c.at) << c.pattern << " in \"" << c.text << "\" from " << c.start;
        if (at == 0 || c.at == 0) continue;
        EXPECT_EQ(search.state.match_length, c.length) << c.pattern << " in " << c.text;
        if (c.pattern[0] == '(') {  // the repeated group holds the run before the string
            EXPECT_EQ(search.state.groups_set & 1u, c.length > 1 ? 1u : 0u) << c.pattern;
        }
    }
}

int PressAtSecondPoll(void* context) {
    return ++*static_cast<int*>(context) >= 2;
}

// The break key stops a one-pass search inside a long run: no match, no groups.
TEST(SearchRegexOnePass, TheBreakKeyStopsItWithNoMatch) {
    PolledSearch search("(a+)*b", PressAtSecondPoll);
    const std::string text = "ab" + std::string(1500, 'a') + "b";
    EXPECT_EQ(search.Find(text, 1), 1);
    EXPECT_EQ(search.state.groups_set, 1u);
    EXPECT_EQ(search.Find(text, 3), 0);
    EXPECT_EQ(search.polls, 2);
    EXPECT_EQ(search.state.groups_set, 0u);
}

}  // namespace

}  // namespace common
