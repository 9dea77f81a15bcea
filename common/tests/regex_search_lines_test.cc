// RegexSearch over a source shaped like an edit buffer: each line (with its "\n") is its own
// segment, so searches cross segments, line ends come from the source, and "." in single-line
// mode stops at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/regex/regex_compile.h"
#include "common/regex/regex_match.h"
#include "regex_line_source.h"
#include "regex_random_patterns.h"

namespace common {

namespace {

const std::vector<std::string> kLines = {"one two\n", "three\n", "four five\n"};

struct LineCase {
    std::string pattern;
    int direction;
    int32_t from;  // byte offset of the first position tried
    int rc;
    int32_t at;  // match start, byte offset
    int32_t length;
};

TEST(RegexSearch, OverLineSegments) {
    const LineCase cases[] = {
        {"o.*e", 1, 0, 0, 0, 3},                             // "." stops at the line end
        {"e\\nf", 1, 0, 0, 12, 3},                           // a line break between two segments
        {"\\om.+", 1, 0, 0, 0, 24},                          // multi-line: to the end of the text
        {"^f", 1, 0, 0, 14, 1},                              // by line starts
        {"^f", 1, 14, 0, 14, 1},      {"$", 1, 0, 0, 7, 0},  // by line ends
        {"$", 1, 8, 0, 13, 0},        {"o$", 1, 0, 0, 6, 1},    {"[a-z]+\\n[a-z]+", 1, 3, 0, 4, 9},
        {"x", 1, 0, 1, 0, 0},         {"t..", -1, 23, 0, 8, 3},  // backward across segments
        {"[a-z]+", -1, 22, 0, 19, 4},                            // widened to the whole word
        {"o", -1, 3, 0, 0, 1},        {"x", -1, 23, 1, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE("\"" + c.pattern + "\" " + (c.direction < 0 ? "backward" : "forward") +
                     " from " + std::to_string(c.from));
        for (bool optimized : {true, false}) {
            RegexState state;
            RegexCompileOptions options;
            options.syntax = 'U';
            options.direction = c.direction;
            ASSERT_EQ(CompileRegex(&state, c.pattern.data(), int32_t(c.pattern.size()), options),
                      0);
            if (!optimized) state.first_set_valid = 0;
            LineSource source(kLines, c.direction < 0);
            source.Set(c.from);
            RegexMatcher matcher;
            EXPECT_EQ(RegexSearch(&matcher, &state, source.Callbacks()), c.rc);
            if (c.rc == 0) {
                EXPECT_EQ(source.position(), c.at);
                EXPECT_EQ(state.match_length, c.length);
            }
            FreeRegexStack(&matcher);
            FreeRegexState(&state);
        }
    }
}

int AlwaysPressed(void*) {
    return 1;
}
int Refuse(void*) {
    return 1;
}

TEST(RegexSearch, BreakKeyAndMemoryHookGiveTheirCodes) {
    std::vector<std::string> lines(200, std::string(100, 'a') + "\n");
    lines.back() = std::string(100, 'a') + "c\n";  // the "c" every match needs: worth trying
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    ASSERT_EQ(CompileRegex(&state, "(?:a|b)*c", 9, options), 0);
    {
        RegexMatcher matcher;
        matcher.hooks.IsBreakPressed = AlwaysPressed;
        LineSource source(lines, false);
        EXPECT_EQ(RegexSearch(&matcher, &state, source.Callbacks()), -2504);
        FreeRegexStack(&matcher);
    }
    {
        RegexMatcher matcher;
        matcher.hooks.MemoryHook = Refuse;
        // Line breaks are part of the repetition, so one attempt spans every line.
        ASSERT_EQ(CompileRegex(&state, "(?:a|\\n)*c", 10, options), 0);
        LineSource source(lines, false);
        EXPECT_EQ(RegexSearch(&matcher, &state, source.Callbacks()), -8);
        FreeRegexStack(&matcher);
    }
    FreeRegexState(&state);
}

}  // namespace

namespace {

struct LineOutcome {
    int rc = 0;
    int32_t at = 0, length = 0, cursor = 0;
    uint32_t groups_set = 0;
    std::string groups;
    int32_t end[3] = {};
    bool operator==(const LineOutcome&) const = default;
};

int StopAfter300Polls(void* context) {
    return ++*static_cast<int*>(context) > 300;
}

LineOutcome SearchPieces(RegexState* state, bool with_check, const std::vector<std::string>& pieces,
                         int32_t from, bool* over_budget, size_t block_lines = 0) {
    const RegexRequirement kept = state->required;
    if (!with_check) state->required.length = 0;
    LineSource source(pieces, state->direction < 0, block_lines);
    source.Set(from);
    RegexMatcher matcher;
    int polls = 0;
    matcher.hooks.context = &polls;
    matcher.hooks.IsBreakPressed = StopAfter300Polls;
    LineOutcome o;
    o.rc = RegexSearch(&matcher, state, source.Callbacks());
    if (polls > 300) *over_budget = true;
    if (o.rc == 0) {
        o.at = source.position();
        o.length = state->match_length;
        o.cursor = state->cursor_mark;
        o.groups_set = state->groups_set;
        for (int g = 0; g < kRegexGroupCount; ++g) {
            if (state->groups_set & (1u << g)) {
                o.groups += std::to_string(state->groups[g].start) + "-" +
                            std::to_string(state->groups[g].end) + " ";
            }
        }
        std::copy(state->end_position, state->end_position + 3, o.end);
    }
    FreeRegexStack(&matcher);
    state->required = kept;
    return o;
}

// The required-string check against the same search without it, over a source whose segments
// are lines or pieces of lines, so attempts run past segment ends and the check must allow
// for it.
TEST(RegexSearch, TheRequiredStringCheckChangesNoResultAcrossSegments) {
    RandomRegexPatterns gen(1214);
    int compared = 0;
    for (int round = 0; round < 1200; ++round) {
        const std::string pattern = gen.Pattern();
        RegexState state;
        RegexCompileOptions options;
        options.syntax = 'U';
        options.direction = gen.Pick(3) == 0 ? -1 : 1;
        if (CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options) != 0 ||
            state.required.length == 0) {
            FreeRegexState(&state);
            continue;
        }
        std::string text = gen.Text(30);
        if (text.empty()) text = "a";
        // Segments end after each line break and, now and then, inside a line.
        std::vector<std::string> pieces(1);
        for (char c : text) {
            pieces.back() += c;
            if (c == '\n' || gen.Pick(8) == 0) pieces.emplace_back();
        }
        if (pieces.back().empty()) pieces.pop_back();
        for (int32_t from = 0; from < int32_t(text.size()); from += 1 + gen.Pick(4)) {
            bool over_budget = false;
            const LineOutcome with = SearchPieces(&state, true, pieces, from, &over_budget);
            const LineOutcome without = SearchPieces(&state, false, pieces, from, &over_budget);
            if (over_budget) continue;
            ++compared;
            ASSERT_EQ(with, without) << "\"" << pattern << "\" "
                                     << (options.direction < 0 ? "backward" : "forward") << " in \""
                                     << text << "\" from " << from << ": rc " << with.rc << " at "
                                     << with.at << "+" << with.length << " with the check, rc "
                                     << without.rc << " at " << without.at << "+" << without.length
                                     << " without";
        }
        FreeRegexState(&state);
    }
    EXPECT_GT(compared, 2000);
}

// A forward search that looks for candidates through the blocks of memory beyond the segment
// against the same search a segment at a time: the same outcome, over lines that end anywhere
// and blocks of one line to the whole text.
TEST(RegexSearch, CandidatesFoundAcrossBlocksMatchTheSearchBySegments) {
    RandomRegexPatterns gen(1215);
    int compared = 0;
    for (int round = 0; round < 500; ++round) {
        const std::string pattern = gen.Pattern();
        RegexState state;
        RegexCompileOptions options;
        options.syntax = 'U';
        if (CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options) != 0) {
            FreeRegexState(&state);
            continue;
        }
        std::string text = gen.Text(60);
        if (text.empty()) text = "a";
        std::vector<std::string> pieces(1);
        for (char c : text) {
            pieces.back() += c;
            if (c == '\n' || gen.Pick(8) == 0) pieces.emplace_back();
        }
        if (pieces.back().empty()) pieces.pop_back();
        const size_t block_lines = gen.Pick(4) == 0 ? pieces.size() : 1 + size_t(gen.Pick(4));
        for (int32_t from = 0; from < int32_t(text.size()); from += 1 + gen.Pick(6)) {
            bool over_budget = false;
            const LineOutcome blocks =
                SearchPieces(&state, true, pieces, from, &over_budget, block_lines);
            const LineOutcome segments = SearchPieces(&state, true, pieces, from, &over_budget);
            if (over_budget) continue;
            ++compared;
            ASSERT_EQ(blocks, segments)
                << "\"" << pattern << "\" in \"" << text << "\" from " << from << ", "
                << block_lines << " lines a block: rc " << blocks.rc << " at " << blocks.at << "+"
                << blocks.length << " by blocks, rc " << segments.rc << " at " << segments.at
                << "+" << segments.length << " by segments";
        }
        FreeRegexState(&state);
    }
    EXPECT_GT(compared, 2000);
}

}  // namespace

}  // namespace common
