#include "common/regex/regex_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/regex/regex_compile.h"
#include "common/testing/regex_state_testing.h"

namespace common {

namespace {

// Undoes the fast runs and drops the first-character set, the prefix and the one-pass form: the
// plain program the optimisations must agree with.
void Deoptimize(RegexState* state) {
    state->first_set_valid = 0;
    state->prefix = RegexPrefix{};
    state->required.length = 0;
    state->one_pass.count = 0;
    for (int32_t i = 0; i <= state->last_token; ++i) {
        RegexToken& t = state->tokens[i];
        switch (t.op) {
            case kOpRunLiteral:
                t.op = kOpLiteral;
                break;
            case kOpRunAny:
                t.op = kOpAny;
                break;
            case kOpRunSet:
                t.op = kOpSet;
                break;
            default:
                continue;
        }
        t.b = 0;
        t.run = 0;
    }
}

struct Result {
    Result(int32_t p = 0, int32_t l = 0, std::vector<std::pair<int, int>> g = {}, int32_t c = 0)
        : pos(p), length(l), groups(std::move(g)), cursor(c) {}

    int32_t pos;  // 1-based, 0 = none
    int32_t length;
    std::vector<std::pair<int, int>> groups;  // (start, end) of groups 0.., -1 = not set
    int32_t cursor;

    bool operator==(const Result&) const = default;
};

std::string Show(const Result& r) {
    std::string s = "pos " + std::to_string(r.pos) + " len " + std::to_string(r.length);
    for (const auto& g : r.groups)
        s += " (" + std::to_string(g.first) + "," + std::to_string(g.second) + ")";
    if (r.cursor) s += " cursor " + std::to_string(r.cursor);
    return s;
}

struct Options {
    char syntax = 'U';
    int direction = 1;
    bool ignore_case = false;
    bool record_text = false;
};

Result Match(const std::string& pattern, const std::string& text, int32_t start, Options o,
             bool optimized, RegexMatcher* matcher = nullptr) {
    RegexState state;
    RegexCompileOptions options;
    options.syntax = o.syntax;
    options.direction = o.direction;
    options.ignore_case = o.ignore_case;
    options.record_text = o.record_text;
    Result r;
    EXPECT_EQ(CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options), 0);
    if (!optimized) Deoptimize(&state);
    RegexMatcher own;
    RegexMatcher* m = matcher ? matcher : &own;
    r.pos = MatchRegexInString(m, &state, start, text.data(), int32_t(text.size()), false);
    if (r.pos) {
        r.length = state.match_length;
        int last = -1;
        for (int g = 0; g < kRegexGroupCount; ++g) {
            if (state.groups_set & (1u << g)) last = g;
        }
        for (int g = 0; g <= last; ++g) {
            if (state.groups_set & (1u << g)) {
                r.groups.emplace_back(state.groups[g].start, state.groups[g].end);
            } else {
                r.groups.emplace_back(-1, -1);
            }
        }
        r.cursor = state.cursor_mark;
    }
    if (!matcher) FreeRegexStack(&own);
    FreeRegexState(&state);
    return r;
}

struct MatchCase {
    Options o;
    std::string pattern;
    std::string text;
    int32_t start;
    Result want;
};

constexpr Options R{'R'};
constexpr Options U{'U'};
constexpr Options B{'B'};
constexpr Options RB{'R', -1};
constexpr Options UB{'U', -1};
constexpr Options RI{'R', 1, true};
constexpr Options UI{'U', 1, true};
constexpr Options RREC{'R', 1, false, true};
constexpr Options UREC{'U', 1, false, true};

TEST(MatchRegexInString, TableWithAndWithoutOptimisations) {
    const MatchCase cases[] = {
        // Minimal and maximal repetition.
        {R, "a*", "aaa", 1, {1, 0}},
        {R, "a@", "aaa", 1, {1, 3}},
        {R, "a*b", "xaab", 1, {2, 3}},
        {R, "a+", "aaa", 1, {1, 1}},
        {R, "a#", "baaa", 1, {2, 3}},
        {U, "a*", "aaa", 1, {1, 3}},
        {U, "a*?", "aaa", 1, {1, 0}},
        {U, "a*?b", "xaaab", 1, {2, 4}},
        {U, ".*x", "axbxc", 1, {1, 4}},
        {U, ".*?x", "axbxc", 1, {1, 2}},
        {U, "a*a", "aaa", 1, {1, 3}},
        {U, "[0-9]+", "ab123c", 1, {3, 3}},
        {U, "[0-9]+$", "1a234", 1, {3, 3}},
        {R, "x:2,3", "xxxx", 1, {1, 3}},
        {R, "x:*2,3", "xxxx", 1, {1, 2}},
        {R, "x:*,3y", "xxy", 1, {1, 3}},
        {U, "(ab){2}", "abababab", 1, {1, 4, {{2, 4}}}},
        {U, "(a{1,2}b){2,}?", "abaabaab", 1, {1, 5, {{2, 5}}}},
        {U, "a??b", "ab", 1, {1, 2}},
        {U, "x(a|b){0,3}y", "xabay xaby", 1, {1, 5, {{3, 4}}}},
        {U, "x(a|b){0,2}y", "xabay xaby", 1, {7, 4, {{2, 3}}}},
        // Alternation, groups and back references.
        {U, "cat|dog", "hotdog", 1, {4, 3}},
        {U, "(a|ab)(c|bcd)(d*)", "abcd", 1, {1, 4, {{0, 1}, {1, 4}, {4, 4}}}},
        {U, "(a|b)+c\\1", "ababcb", 1, {1, 6, {{3, 4}}}},
        {U, "(x)?y", "y", 1, {1, 1}},
        {R,
         "{a}{#5b}\\g5",
         "abb",
         1,
         {1, 3, {{0, 1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {1, 2}}}},
        {UI, "(ab)\\1", "xAbaB", 1, {2, 4, {{0, 2}}}},
        {U, "(a)\\2", "aa", 1, {0, 0}},  // a reference to a group that never closed fails
        // Negation.
        {R, "~x", "abx", 3, {4, 0}},
        {R, "~x", "ab", 3, {3, 0}},
        {R, "~x?", "xy", 1, {2, 1}},
        {R, "a~b", "abac", 1, {3, 1}},
        {U, "(?!ab)a.", "abac", 1, {3, 2}},
        {R, "~(ab)?", "abab", 1, {2, 1}},
        // Line marks: a string is one line.
        {U, "^a", "aa", 1, {1, 1}},
        {U, "^a", "aa", 2, {0, 0}},
        {U, "a$", "aba", 1, {3, 1}},
        {U, "$", "ab", 1, {3, 0}},
        {U, "\\n", "ab", 1, {0, 0}},
        {UREC, "b\\n", "ab", 1, {2, 1}},
        {RREC, "\\n", "ab", 1, {3, 0}},
        // Classes, case and cursor marks.
        {RI, "[a-z]@", "ABC1", 1, {1, 3}},
        {UI, "[^a-c]", "ABCd", 1, {4, 1}},
        {RI, "hello", "say HeLLo", 1, {5, 5}},
        {R, ":i", "abc123", 1, {4, 3}},
        {U, "\\:i", "abc123", 1, {4, 3}},
        {R, ":n", "x=-1.5e3;", 1, {4, 5}},
        {R, ":q", "say 'hi' now", 1, {5, 4}},
        {R, ":v", "1 _x9$ y", 1, {3, 4}},
        {U, "a\\cb", "xab", 1, {2, 2, {}, 2}},
        {B, "{h*}o", "hello", 1, {1, 5, {{0, 4}}}},
        {B, "b?t", "a bat", 1, {3, 3}},
        // Empty matches and starts.
        {U, "", "abc", 1, {1, 0}},
        {U, "", "abc", 4, {4, 0}},
        {U, "x*", "abc", 0, {1, 0}},
        {U, "a", "abc", 5, {0, 0}},
        {U, "(a*)*b", "aaac", 1, {0, 0}},
        {U, "(a*)*", "bbb", 1, {1, 0, {{0, 0}}}},
        {U, "(a|)+b", "aab", 1, {1, 3, {{2, 2}}}},
        {R, "(a@):2,", "aa", 1, {1, 2}},
        {U, "(a*?)+?b", "aab", 1, {1, 3, {{1, 2}}}},
        {U, "(?:a*)*?b", "aab", 1, {1, 3}},
        // A bounded repetition whose body matched nothing below its minimum stops there; the
        // minimum stays waived when a later iteration of the same path matches something.
        {R, "(x@):2000000000", "y", 1, {1, 0}},
        {R, "{x@}:*2000000000,2000000001", "y", 1, {1, 0, {{0, 0}}}},
        {U, "(?:(a*)b?){1000000,}c", "aabc", 1, {1, 4, {{3, 3}}}},
        {U, "(?:^|a){3}b", "ab", 1, {1, 2}},
        {U, "(?:^|a){3}b", "aab", 1, {1, 3}},
        {U, "(?:^|a){2}a{2}b", "aab", 1, {1, 3}},
        // A cursor mark passed by a path that was given up is not reported.
        {U, "(?:x\\c|y)b", "x yb", 1, {3, 2}},
        {U, "(?:a\\cx|a)b", "axab", 1, {3, 2}},
        // The string every match contains, only before the start, from the start on, or in
        // either case form (one byte, and two).
        {U, "(a+)*b", "abaa", 3, {0, 0}},
        {U, "(a+)*b", "abaab", 3, {3, 3, {{0, 2}}}},
        {U, "(a+)*b", "aab", 3, {3, 1}},
        {UI, "x(a+)*BC", "xaabc", 2, {0, 0}},
        {UI, "x(a+)*BC", "xabc xaaBc", 2, {6, 5, {{1, 3}}}},
        {U, "x(a+)*bc", "xaabc xaaBc", 2, {0, 0}},
        // Backward: the nearest start, widened to the longest match ending at the same place.
        {UB, "a+", "xaaa", 5, {2, 3}},
        {UB, "a+", "aaxa", 3, {1, 2}},
        {UB, "b", "abcb", 4, {4, 1}},
        {UB, "b", "abcb", 3, {2, 1}},
        {UB, "x", "abc", 4, {0, 0}},
        {RB, "a@b", "aab", 9, {1, 3}},
        {UB, "^a", "aa", 3, {1, 1}},
        {UB, "a$", "aba", 4, {3, 1}},
        {UB, "a$", "aba", 3, {3, 1}},
        {UB, "a$", "aba", 2, {0, 0}},
        // Widening stops at the first earlier start that gives no longer match.
        {UB, "(ab)+", "ababx", 6, {3, 2, {{0, 2}}}},
        {UB, "(?:ab|b)+", "ababx", 6, {1, 4}},
        {UB, "", "abc", 0, {0, 0}},
    };
    for (const MatchCase& c : cases) {
        for (bool optimized : {true, false}) {
            SCOPED_TRACE(std::string(1, c.o.syntax) + (c.o.direction < 0 ? " backward" : "") +
                         " \"" + c.pattern + "\" in \"" + c.text + "\" from " +
                         std::to_string(c.start) + (optimized ? "" : " without optimisations"));
            const Result got = Match(c.pattern, c.text, c.start, c.o, optimized);
            EXPECT_EQ(got, c.want) << Show(got) << " wanted " << Show(c.want);
        }
    }
}

int BreakAfter(void* context) {
    int* polls = static_cast<int*>(context);
    return ++*polls >= 2;
}

TEST(RegexSearch, BreakKeyStopsALongSearch) {
    RegexMatcher matcher;
    int polls = 0;
    matcher.hooks.context = &polls;
    matcher.hooks.IsBreakPressed = BreakAfter;
    // The attempt at the first position pushes a frame per "a" (the "c" that every match needs
    // is at the end, so it is tried): the first push polls, then every 1000th.
    const std::string text = std::string(20000, 'a') + "c";
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    ASSERT_EQ(CompileRegex(&state, "(a|b)*c", 7, options), 0);
    EXPECT_EQ(MatchRegexInString(&matcher, &state, 1, text.data(), int32_t(text.size()), false), 0);
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(matcher.break_countdown, 1000);
    FreeRegexStack(&matcher);
    FreeRegexState(&state);
}

int BreakAtThirdPoll(void* context) {
    return ++*static_cast<int*>(context) >= 3;
}

// A maximal repetition of one literal, set or any character inside another repetition (where
// it is no fast run) keeps one frame for all its iterations and gives its bytes back one at a
// time: over runs longer than the break key's polling interval, up to the end of the text or a
// byte it cannot take, with what follows captured, marked, referred back to and failed into.
TEST(RegexSearch, AGreedyLoopGivesBackItsBytesOneAtATime) {
    const std::string run(2500, 'a');
    const int32_t n = int32_t(run.size());
    const MatchCase cases[] = {
        {U, "(a+)+(a{3})", run, 1, {1, n, {{0, n - 3}, {n - 3, n}}}},
        {U,
         "(?:([ab]+))+b\\c(b)",
         run + "bbbc",
         1,
         {1, n + 3, {{0, n + 1}, {n + 2, n + 3}}, n + 3}},
        {UI,
         "(?:(A+))+aB",
         std::string(1200, 'a') + std::string(1200, 'A') + "ab",
         1,
         {1, 2402, {{0, 2400}}}},
        {U, "(?:(.+))+(.)\\2", run + "bcc", 1, {1, n + 3, {{0, n + 1}, {n + 1, n + 2}}}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        const Result got = Match(c.pattern, c.text, c.start, c.o, true);
        EXPECT_EQ(got, c.want) << Show(got) << " wanted " << Show(c.want);
    }
    // The iterations still count as pushes toward polling the break key: a loop over 2500
    // bytes polls at the first push and after each thousand more.
    RegexMatcher matcher;
    int polls = 0;
    matcher.hooks.context = &polls;
    matcher.hooks.IsBreakPressed = BreakAtThirdPoll;
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    ASSERT_EQ(CompileRegex(&state, "(a+)*c", 6, options), 0);
    const std::string text = run + "c";
    EXPECT_EQ(MatchRegexInString(&matcher, &state, 1, text.data(), int32_t(text.size()), false), 0);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(matcher.break_countdown, 1000);
    FreeRegexStack(&matcher);
    FreeRegexState(&state);
}

int Refuse(void* context) {
    ++*static_cast<int*>(context);
    return 1;
}

TEST(RegexSearch, MemoryHookRefusesAGrowingStack) {
    RegexMatcher matcher;
    int asked = 0;
    matcher.hooks.context = &asked;
    matcher.hooks.MemoryHook = Refuse;
    const std::string text = std::string(6000, 'a') + "c";
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    ASSERT_EQ(CompileRegex(&state, "(a|b)*c", 7, options), 0);
    EXPECT_EQ(MatchRegexInString(&matcher, &state, 1, text.data(), int32_t(text.size()), false), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_LT(int64_t(matcher.capacity) * int64_t(sizeof(RegexFrame)), 1000000);
    // Without the hook the stack grows and the search goes on to find the match.
    matcher.hooks.MemoryHook = nullptr;
    EXPECT_EQ(MatchRegexInString(&matcher, &state, 1, text.data(), int32_t(text.size()), false), 1);
    EXPECT_GE(int64_t(matcher.capacity) * int64_t(sizeof(RegexFrame)), 1000000);
    FreeRegexStack(&matcher);
    EXPECT_EQ(matcher.stack, nullptr);
    FreeRegexState(&state);
}

}  // namespace

namespace {

TEST(RegexState, SavedAroundANestedSearchComesBackWhole) {
    RegexState live, saved;
    RegexMatcher matcher;
    RegexCompileOptions options;
    options.syntax = 'U';
    ASSERT_EQ(CompileRegex(&live, "a(b+)\\cc", 8, options), 0);
    ASSERT_EQ(MatchRegexInString(&matcher, &live, 1, "xabbc", 5, false), 2);
    ASSERT_EQ(SaveRegexState(live, &saved), 0);

    // The nested search compiles a bigger program into the live record, moving its arrays.
    std::string big;
    for (int i = 0; i < 300; ++i) big += "(?:q|r)";
    ASSERT_EQ(CompileRegex(&live, big.data(), int32_t(big.size()), options), 0);
    EXPECT_EQ(MatchRegexInString(&matcher, &live, 1, "xabbc", 5, false), 0);

    RestoreRegexState(&live, &saved);
    EXPECT_EQ(live.match_length, 4);
    EXPECT_EQ(live.groups_set, 1u);
    EXPECT_EQ(live.groups[0].start, 1);
    EXPECT_EQ(live.groups[0].end, 3);
    EXPECT_EQ(live.cursor_mark, 4);
    EXPECT_EQ(saved.tokens, nullptr);
    // The program came back with it.
    EXPECT_EQ(MatchRegexInString(&matcher, &live, 1, "abc", 3, false), 1);
    FreeRegexState(&live);
    FreeRegexState(&saved);
    FreeRegexStack(&matcher);
}

}  // namespace

}  // namespace common
