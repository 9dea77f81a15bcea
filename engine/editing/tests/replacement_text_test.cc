#include "engine/editing/search/replacement_text.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "common/regex/regex_compile.h"
#include "common/regex/regex_match.h"

namespace engine {

namespace {

TEST(ReplacementText, CasePatternOfTheMatchedText) {
    const std::pair<const char*, int> cases[] = {
        {"hello", 1}, {"HELLO", 2}, {"Hello", 3}, {"hELLO", 0}, {"123", 0},
        {"", 0},      {"H", 2},     {"HeLLo", 0}, {"HELLo", 0}, {"12 ab", 1},
        {"-Ab c", 3}, {"A1B", 2},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(MatchCasePattern(text), want) << text;
}

TEST(ReplacementText, CasePreservingReplace) {
    const std::pair<const char*, const char*> cases[] = {
        {"Hello", "World"}, {"HELLO", "WORLD"}, {"hELLO", "world"},
        {"123", "world"},   {"hello", "world"},
    };
    for (const auto& [matched, want] : cases) {
        std::string replacement = "world";
        ApplyCasePattern(MatchCasePattern(matched), replacement);
        EXPECT_EQ(replacement, want) << matched;
    }
}

// Compiles `pattern`, matches it in `text` and expands `replacement` with its groups.
std::string Expand(char syntax, const char* pattern, const char* text, const char* replacement,
                   int* rc = nullptr, std::string* missing = nullptr) {
    RegexState state;
    RegexCompileOptions options;
    options.syntax = syntax;
    EXPECT_EQ(CompileRegex(&state, pattern, int32_t(strlen(pattern)), options), 0) << pattern;
    RegexMatcher matcher;
    const int32_t at = MatchRegexInString(&matcher, &state, 1, text, int32_t(strlen(text)), false);
    EXPECT_GT(at, 0) << pattern;
    ReplacementSource source;
    source.syntax = syntax;
    source.match = &state;
    source.matched = std::string_view(text + at - 1, size_t(state.match_length));
    source.line_end = "\r\n";
    std::string out;
    const int status = ExpandReplacement(replacement, source, &out, missing);
    if (rc) *rc = status;
    FreeRegexStack(&matcher);
    FreeRegexState(&state);
    return out;
}

TEST(ReplacementText, GroupsAndEscapesPerSyntax) {
    struct Case {
        char syntax;
        const char* pattern;
        const char* text;
        const char* replacement;
        const char* want;
    };
    const Case cases[] = {
        // R: '#' before a digit is a group, before anything else it stays as written.
        {'R', "{a#}{b#}", "xaabbby", "#1-#0", "bbb-aa"},
        {'R', "{a#}", "xaay", "#x##", "#x##"},
        {'R', "{a#}", "xaay", "\\t#0", "\taa"},
        // U: "\1".."\9" are groups 0 to 8, "\0" the tenth.
        {'U', "(a+)(b+)", "xaabbby", "\\2\\1", "bbbaa"},
        {'U', "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij", "\\0\\1", "ja"},
        // B: "\0".."\9" are groups 0 to 9.
        {'B', "{a@}{b}", "aab", "\\1\\0", "baa"},
        // A group that took no part inserts nothing.
        {'U', "(x)?(a+)", "aa", "[\\1]", "[]"},
        // A new line inserts the buffer's line ends.
        {'R', "{a#}", "aa", "#0\\n#0", "aa\r\naa"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Expand(c.syntax, c.pattern, c.text, c.replacement), c.want)
            << c.syntax << " " << c.pattern << " -> " << c.replacement;
    }
}

TEST(ReplacementText, PlainSearchAndBadEscapes) {
    ReplacementSource plain;
    std::string out;
    ASSERT_EQ(ExpandReplacement("#1\\n", plain, &out), 0);
    EXPECT_EQ(out, "#1\\n");
    // A fixed-record buffer gets the decoded byte.
    RegexState none;
    ReplacementSource records;
    records.match = &none;
    ASSERT_EQ(ExpandReplacement("a\\nb", records, &out), 0);
    EXPECT_EQ(out, "a\nb");
    int rc = 0;
    Expand('R', "a", "a", "\\", &rc);
    EXPECT_EQ(rc, kErrInvalidRegex);
}

// A reference to a group the pattern does not have is an error naming the reference, never an
// empty insert; a group the pattern has but the match left out still inserts nothing.
TEST(ReplacementText, AGroupThePatternLacksIsAnError) {
    struct Case {
        char syntax;
        const char* pattern;
        const char* replacement;
        const char* missing;  // "" when the replacement is sound
    };
    const Case cases[] = {
        {'R', "(FILE|BUFSIZ)", "<#0>", "#0"},  // "(" groups without capturing in R
        {'R', "{FILE|BUFSIZ}", "<#0>", ""},
        {'R', "{FILE|BUFSIZ}", "<#0#1>", "#1"},
        {'R', "{F}[A-Z{]", "#0", ""},  // a "{" inside a set opens no group
        {'U', "(FILE|BUFSIZ)", "<\\1>", ""},
        {'U', "(FILE|BUFSIZ)", "<\\2>", "\\2"},
        {'U', "(?:FILE|BUFSIZ)", "<\\1>", "\\1"},
        {'U', "(x)?(FILE)", "<\\1\\2>", ""},
        {'B', "{FILE}", "\\0\\3", "\\3"},
    };
    for (const Case& c : cases) {
        int rc = 0;
        std::string missing;
        const std::string out = Expand(c.syntax, c.pattern, "a FILE b", c.replacement, &rc, &missing);
        if (*c.missing == 0) {
            EXPECT_EQ(rc, 0) << c.pattern << " -> " << c.replacement;
        } else {
            EXPECT_EQ(rc, kErrReplacementGroupMissing) << c.pattern << " -> " << c.replacement;
            EXPECT_EQ(missing, c.missing) << c.pattern << " -> " << c.replacement;
        }
    }
}

TEST(ReplacementText, GroupOffsetsOutsideTheMatchedTextFail) {
    RegexState state;
    state.groups_set = 0x3;
    state.groups[0] = {0, 2};
    state.groups[1] = {1, 9};  // reaches past the 3 matched bytes
    ReplacementSource source;
    source.match = &state;
    source.matched = "abc";
    std::string out;
    EXPECT_EQ(ExpandReplacement("#0", source, &out), 0);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(ExpandReplacement("#1", source, &out), kErrInvalidArgument);
    state.groups[1] = {-1, 1};
    EXPECT_EQ(ExpandReplacement("#1", source, &out), kErrInvalidArgument);
    state.groups[1] = {2, 1};
    EXPECT_EQ(ExpandReplacement("#1", source, &out), kErrInvalidArgument);
}

TEST(ReplacementText, FoldingCaseKeepsEscapes) {
    std::string plain = "Hello\\W";
    FoldPatternCase(plain, false);
    EXPECT_EQ(plain, "hello\\w");
    std::string regex = "Hel\\Wlo\\\\X[A-Z]";
    FoldPatternCase(regex, true);
    EXPECT_EQ(regex, "hel\\Wlo\\\\x[a-z]");
}

}  // namespace

}  // namespace engine
