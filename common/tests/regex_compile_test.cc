/*
 * Compiles patterns in three syntaxes, R, U and B, and compares the programs they yield, as text,
 * with expected listings. Compile takes one pattern through CompileRegex and DumpRegexProgram, and
 * Lines builds the listing to compare with. Syntax B is first rewritten to U by ConvertRegexBToU,
 * so its tests compare the rewritten text or the program of an equal U pattern. Faulty patterns
 * give -2500, and the state's error_offset lets DescribeRegexError name the place. A state can be
 * compiled into again before FreeRegexState releases it.
 */
#include "common/regex/regex_compile.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "common/regex/regex_dump.h"
#include "common/regex/regex_syntax_b.h"

namespace common {

namespace {

struct Compiled {
    int rc;
    // Empty unless rc is 0. Even the empty pattern dumps "0 end" and "first none", so a failed
    // compile cannot pass for a good one.
    std::string dump;
};

Compiled Compile(const std::string& pattern, char syntax, bool ignore_case = false,
                 bool record_text = false) {
    RegexState state;
    RegexCompileOptions options;
    options.syntax = syntax;
    options.ignore_case = ignore_case;
    options.record_text = record_text;
    Compiled out;
    // The length is passed separately, so a pattern with a zero byte inside reaches the compiler
    // whole.
    out.rc = CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options);
    if (out.rc == 0) out.dump = DumpRegexProgram(state);
    // Needed after a failure as well, and only after the dump, which reads the state.
    FreeRegexState(&state);
    return out;
}

std::string Lines(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\n";
    return out;
}

struct ProgramCase {
    char syntax;
    std::string pattern;
    // One token a line, led by its index. Targets are relative to their own token: "4 rep d1 -3
    // +1" goes back to 1 or on to 5. A set takes three places, so "0 set []" is followed by 3. The
    // closing "first" line gives the bytes a match can begin with, or "none" where no such set is
    // given, as for patterns that can match empty text or that begin with bol, ref or any.
    std::string dump;
    bool ignore_case = false;
    bool record_text = false;
};

// Loops over a single atom can become run tokens. In "a*b" of syntax R, token 1 is "run-lit a
// stop=0 run=2": run is the distance to the token that stops the run, here 3, "lit b". Stops 0 to
// 3 go with a literal, a set, eol and nl as that token. At the program's end 5, 6 and 7 go with a
// run of a literal, a set and any, and 4 with any ml.
TEST(CompileRegex, ProgramsOfEachConstruct) {
    // Maximal loops use split-enter and minimal ones split-skip, so "*" gives split-skip in R but
    // split-enter in U. Counted loops use a counter: reset stands before the atom, and rep jumps
    // back to the token after it. In "(x:2):3" token 4 goes back by 3 to "1 reset d2", so the
    // inner count starts afresh in each outer round. A minimum of 0 puts a split in front, which
    // can pass over the whole loop.
    const ProgramCase cases[] = {
        {'R', "", Lines({"0 end", "first none"})},
        {'R', "abc", Lines({"0 lit a", "1 lit b", "2 lit c", "3 end", "first [a]"})},
        {'R', "abc", Lines({"0 lit a/A", "1 lit b/B", "2 lit c/C", "3 end", "first [Aa]"}), true},
        // Minimal star over a literal, continued by a literal: a fast run stopping before b.
        {'R', "a*b",
         Lines({"0 split-skip +1 +3", "1 run-lit a stop=0 run=2", "2 split-skip -1 +1", "3 lit b",
                "4 end", "first [ab]"})},
        {'R', "a*B",
         Lines({"0 split-skip +1 +3", "1 run-lit a/A stop=0 run=2", "2 split-skip -1 +1",
                "3 lit b/B", "4 end", "first [ABab]"}),
         true},
        {'R', "a*[bc]",
         Lines({"0 split-skip +1 +3", "1 run-lit a stop=1 run=2", "2 split-skip -1 +1",
                "3 set [bc]", "6 end", "first [a-c]"})},
        {'R', "a*$",
         Lines({"0 split-skip +1 +3", "1 run-lit a stop=2 run=2", "2 split-skip -1 +1", "3 eol",
                "4 end", "first none"})},
        {'R', "a*\\n",
         Lines({"0 split-skip +1 +3", "1 run-lit a stop=3 run=2", "2 split-skip -1 +1", "3 nl",
                "4 end", "first none"})},
        // A group end, group starts and cursor marks between a run and what stops it.
        {'R', "{a@}\\c{b}",
         Lines({"0 open 0", "1 split-enter +1 +3", "2 run-lit a stop=0 run=5",
                "3 split-enter -1 +1", "4 close 0", "5 cursor", "6 open 1", "7 lit b", "8 close 1",
                "9 end", "first [ab]"})},
        // Runs that end the program: maximal only, stopping by the atom's own kind.
        {'R', "a@",
         Lines({"0 split-enter +1 +3", "1 run-lit a stop=5", "2 split-enter -1 +1", "3 end",
                "first none"})},
        {'R', "a#", Lines({"0 run-lit a stop=5", "1 split-enter -1 +1", "2 end", "first [a]"})},
        {'R', "[0-9]@",
         Lines({"0 split-enter +1 +5", "1 run-set [0-9] stop=6", "4 split-enter -3 +1", "5 end",
                "first none"})},
        {'R', "?@",
         Lines({"0 split-enter +1 +3", "1 run-any stop=7", "2 split-enter -1 +1", "3 end",
                "first none"})},
        {'R', "\\om?@",
         Lines({"0 split-enter +1 +3", "1 run-any ml stop=4", "2 split-enter -1 +1", "3 end",
                "first none"})},
        {'R', "a*",
         Lines({"0 split-skip +1 +3", "1 lit a", "2 split-skip -1 +1", "3 end", "first none"})},
        // A second suffix is read and ignored.
        {'R', "a*+",
         Lines({"0 split-skip +1 +3", "1 lit a", "2 split-skip -1 +1", "3 end", "first none"})},
        {'R', "x:2,3",
         Lines({"0 reset d1", "1 lit x", "2 rep d1 -1 +1 {2,3}", "3 end", "first [x]"})},
        {'R', "x:*2,3",
         Lines({"0 reset d1", "1 lit x", "2 rep-min d1 -1 +1 {2,3}", "3 end", "first [x]"})},
        {'R', "x:*,3",
         Lines({"0 split-skip +1 +4", "1 reset d1", "2 lit x", "3 rep-min d1 -1 +1 {0,3}", "4 end",
                "first none"})},
        {'R', "x:0,",
         Lines({"0 split-enter +1 +4", "1 reset d1", "2 lit x", "3 rep d1 -1 +1 {0,}", "4 end",
                "first none"})},
        {'R', "x:3",
         Lines({"0 reset d1", "1 lit x", "2 rep d1 -1 +1 {3,3}", "3 end", "first [x]"})},
        // Nested bounded repetitions count with different counters.
        {'R', "(x:2):3",
         Lines({"0 reset d1", "1 reset d2", "2 lit x", "3 rep d2 -1 +1 {2,2}",
                "4 rep d1 -3 +1 {3,3}", "5 end", "first [x]"})},
        {'R', "a|b|c",
         Lines({"0 split-enter +1 +3", "1 lit a", "2 jump +5", "3 split-enter +1 +3", "4 lit b",
                "5 jump +2", "6 lit c", "7 end", "first [a-c]"})},
        {'R', "a|", Lines({"0 split-enter +1 +3", "1 lit a", "2 jump +1", "3 end", "first none"})},
        // "~" negates one item with its suffix; "?" is any character in R.
        {'R', "~x?", Lines({"0 not +3", "1 lit x", "2 end", "3 any", "4 end", "first none"})},
        {'R', "~x@",
         Lines({"0 not +5", "1 split-enter +1 +3", "2 lit x", "3 split-enter -1 +1", "4 end",
                "5 end", "first none"})},
        {'R', "{a}{#5b}",
         Lines({"0 open 0", "1 lit a", "2 close 0", "3 open 5", "4 lit b", "5 close 5", "6 end",
                "first [a]"})},
        {'R', "(a)", Lines({"0 lit a", "1 end", "first [a]"})},
        {'R', "^a$", Lines({"0 bol", "1 lit a", "2 eol", "3 end", "first none"})},
        {'R', "\\n", Lines({"0 nl", "1 end", "first none"})},
        {'R', "\\n", Lines({"0 eol record", "1 end", "first none"}), false, true},
        {'R', "\\c\\ol\\om?", Lines({"0 cursor", "1 any ml", "2 end", "first none"})},
        {'R', "\\g3.", Lines({"0 ref 3", "1 lit .", "2 end", "first none"})},
        {'R', "\\065\\b\\x41\\t",
         Lines({"0 lit A", "1 lit \\x08", "2 lit A", "3 lit \\x09", "4 end", "first [A]"})},
        // Sets: "[]" is empty, "~" or "^" negates, "-" before "]" is a member.
        {'R', "[]", Lines({"0 set []", "3 end", "first []"})},
        {'R', "[~a]", Lines({"0 set [^a]", "3 end", "first [^a]"})},
        {'R', "[^a-]", Lines({"0 set [^\\-a]", "3 end", "first [^\\-a]"})},
        {'R', "[\\]\\x30-\\x32z]", Lines({"0 set [0-2\\]z]", "3 end", "first [0-2\\]z]"})},
        {'R', "[a-c]", Lines({"0 set [A-Ca-c]", "3 end", "first [A-Ca-c]"}), true},
        {'R', "[~a]", Lines({"0 set [^Aa]", "3 end", "first [^Aa]"}), true},
        // A stray closer outside any group is an ordinary character.
        {'R', "a)}", Lines({"0 lit a", "1 lit )", "2 lit }", "3 end", "first [a]"})},
        // Syntax U.
        {'U', ".*x",
         Lines({"0 split-enter +1 +3", "1 run-any stop=0 run=2", "2 split-enter -1 +1", "3 lit x",
                "4 end", "first none"})},
        {'U', "a*",
         Lines({"0 split-enter +1 +3", "1 run-lit a stop=5", "2 split-enter -1 +1", "3 end",
                "first none"})},
        {'U', "a*?",
         Lines({"0 split-skip +1 +3", "1 lit a", "2 split-skip -1 +1", "3 end", "first none"})},
        {'U', "a+?b",
         Lines(
             {"0 run-lit a stop=0 run=2", "1 split-skip -1 +1", "2 lit b", "3 end", "first [a]"})},
        {'U', "a?",
         Lines({"0 split-enter +1 +4", "1 reset d1", "2 lit a", "3 rep d1 -1 +1 {0,1}", "4 end",
                "first none"})},
        {'U', "a??",
         Lines({"0 split-skip +1 +4", "1 reset d1", "2 lit a", "3 rep-min d1 -1 +1 {0,1}", "4 end",
                "first none"})},
        {'U', "a{2,}?",
         Lines({"0 reset d1", "1 lit a", "2 rep-min d1 -1 +1 {2,}", "3 end", "first [a]"})},
        {'U', "a{,4}",
         Lines({"0 split-enter +1 +4", "1 reset d1", "2 lit a", "3 rep d1 -1 +1 {0,4}", "4 end",
                "first none"})},
        {'U', "a{2}{3}",
         Lines({"0 reset d1", "1 lit a", "2 rep d1 -1 +1 {2,2}", "3 end", "first [a]"})},
        // A suffix after nothing or after a zero-width item is ignored.
        {'U', "*^?{2}a", Lines({"0 bol", "1 lit a", "2 end", "first none"})},
        {'U', "(a)(?:b)\\1",
         Lines({"0 open 0", "1 lit a", "2 close 0", "3 lit b", "4 ref 0", "5 end", "first [a]"})},
        {'U', "\\0\\10", Lines({"0 ref 9", "1 ref 9", "2 end", "first none"})},
        // After an explicit number, "(" only groups.
        {'U', "(?3a)(b)",
         Lines({"0 open 2", "1 lit a", "2 close 2", "3 lit b", "4 end", "first [a]"})},
        {'U', "(?0a)", Lines({"0 open 9", "1 lit a", "2 close 9", "3 end", "first [a]"})},
        {'U', "(?!x)y", Lines({"0 not +3", "1 lit x", "2 end", "3 lit y", "4 end", "first none"})},
        {'U', "(?#any (text)a", Lines({"0 lit a", "1 end", "first [a]"})},
        {'U', "~#@", Lines({"0 lit ~", "1 lit #", "2 lit @", "3 end", "first [~]"})},
        {'U', "[]a]", Lines({"0 set [\\]a]", "3 end", "first [\\]a]"})},
        {'U', "[^]", Lines({"0 set [\\^]", "3 end", "first [\\^]"})},
        {'U', "[^]a]", Lines({"0 set [\\^]", "3 lit a", "4 lit ]", "5 end", "first [\\^]"})},
        {'U', "[~a]", Lines({"0 set [a~]", "3 end", "first [a~]"})},
        {'U', "\\d065\\b", Lines({"0 lit A", "1 lit b", "2 end", "first [A]"})},
        // Nothing to repeat in an empty group.
        {'R', "()*a", Lines({"0 lit a", "1 end", "first [a]"})},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.syntax) + " \"" + c.pattern + "\"");
        const Compiled got = Compile(c.pattern, c.syntax, c.ignore_case, c.record_text);
        ASSERT_EQ(got.rc, 0);
        EXPECT_EQ(got.dump, c.dump);
    }
}

TEST(CompileRegex, EleventhGroupGroupsButRecordsNothing) {
    // Ten group numbers exist, 0 to 9. Each of the first ten groups takes three tokens (open,
    // literal, close), which fill 0 to 29, so k stands at 30 with no open or close around it.
    const std::string r = "{a}{b}{c}{d}{e}{f}{g}{h}{i}{j}{k}";
    const Compiled got = Compile(r, 'R');
    ASSERT_EQ(got.rc, 0);
    EXPECT_NE(got.dump.find("open 9\n28 lit j\n29 close 9\n30 lit k\n31 end"), std::string::npos)
        << got.dump;
    const Compiled u = Compile("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", 'U');
    ASSERT_EQ(u.rc, 0);
    EXPECT_EQ(u.dump, got.dump);
}

TEST(CompileRegex, ZeroByteEndsTheExpressionOutsideSets) {
    // The lengths are given because a std::string made from the bare literal would end at the zero
    // byte. The compiler stops there too, so the unclosed "(" behind it is no error; in the next
    // text the zero comes while a group is open, and that is one.
    EXPECT_EQ(Compile(std::string("ab\0(cd", 6), 'R').dump,
              Lines({"0 lit a", "1 lit b", "2 end", "first [a]"}));
    EXPECT_EQ(Compile(std::string("(a\0b)", 5), 'U').rc, -2500);
    EXPECT_EQ(Compile(std::string("[\0]", 3), 'R').dump,
              Lines({"0 set [\\x00]", "3 end", "first [\\x00]"}));
    EXPECT_EQ(Compile(std::string("\xFF", 1), 'R').dump,
              Lines({"0 lit \\xFF", "1 end", "first [\\xFF]"}));
}

struct ErrorCase {
    char syntax;
    std::string pattern;
};

TEST(CompileRegex, SyntaxErrorsGiveInvalidRegularExpression) {
    // Some of these hang on the syntax. "[]" fails in U, where a "]" right after the opening is a
    // member and the set stays open, but it is the empty set in R. "{#1a}{b}" fails because R
    // refuses an unnumbered group after a numbered one, though "{a}{#5b}" compiles. Counts fail
    // when the maximum is 0 or below the minimum, as in "a:3,2", or when a number is far beyond
    // int32_t.
    const ErrorCase cases[] = {
        // Unbalanced groups, sets and comments.
        {'R', "{a"},
        {'R', "(a"},
        {'R', "{(a}"},
        {'R', "[a"},
        {'R', "a|(b|c"},
        {'U', "(a"},
        {'U', "((a)"},
        {'U', "[a"},
        {'U', "[]"},
        {'U', "(?#abc"},
        {'U', "(?:a"},
        {'U', "(?!a"},
        // Escapes.
        {'R', "\\"},
        {'R', "a\\"},
        {'U', "\\"},
        {'R', "\\x"},
        {'R', "\\xg"},
        {'R', "\\256"},
        {'U', "\\d"},
        {'U', "\\d256"},
        {'U', "\\x"},
        {'R', "\\oz"},
        {'U', "\\o"},
        {'R', "[\\"},
        {'R', "[\\x]"},
        {'R', "[\\oa]"},
        // Group numbers and back references.
        {'R', "{#10a}"},
        {'R', "{#a}"},
        {'R', "{#1a}{b}"},
        {'R', "\\g"},
        {'R', "\\g10"},
        {'U', "(?11a)"},
        {'U', "\\11"},
        {'U', "(?x)"},
        {'U', "(?"},
        // Named classes.
        {'R', ":z"},
        {'R', ":"},
        {'U', "\\:z"},
        {'U', "\\:"},
        {'R', "a::1"},
        // Bounded repetitions.
        {'R', "a:0"},
        {'R', "a:0,0"},
        {'R', "a:3,2"},
        {'R', "a:99999999999"},
        {'R', "a:*"},
        {'R', "a:*x"},
        {'R', "a:*,"},
        {'U', "a{0}"},
        {'U', "a{3,2}"},
        {'U', "a{"},
        {'U', "a{2"},
        {'U', "a{x}"},
        {'U', "{x}"},
        {'U', "a{,}"},
        {'U', "a{99999999999}"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.syntax) + " \"" + c.pattern + "\"");
        EXPECT_EQ(Compile(c.pattern, c.syntax).rc, -2500);
    }
}

// A pattern that does not compile names the place of its fault for the user: the opening of
// what was left unclosed, the suffix whose counts are wrong, else where reading stopped (its
// end when the pattern stopped too soon), counted in characters.
TEST(CompileRegex, AFaultIsPlacedWhereTheUserCanSeeIt) {
    struct PlaceCase {
        char syntax;
        std::string pattern;
        std::string message;
    };
    // "a{3,2}b" can be read but its counts are wrong, so the suffix at character 2 is named;
    // "a{x}" cannot be read past the brace, so the x at character 3 is. Closed groups are passed
    // over: "(a)(b" names 4 but "{a(b)" names 1. In the last case the bracket follows 2+2+3 = 7
    // bytes, yet is character 4.
    const PlaceCase cases[] = {
        {'R', "[", "at character 1: ["},
        {'R', "ab[cd", "at character 3: ab[cd"},
        {'R', "(a)(b", "at character 4: (a)(b"},
        {'R', "{a(b)", "at character 1: {a(b)"},
        {'U', "((a)", "at character 1: ((a)"},
        {'U', "x(?#note", "at character 2: x(?#note"},
        {'U', "a{3,2}b", "at character 2: a{3,2}b"},
        {'R', "a:3,2b", "at character 2: a:3,2b"},
        {'U', "a{x}", "at character 3: a{x}"},
        {'R', "\\oz", "at character 2: \\oz"},
        {'R', ":z", "at character 2: :z"},
        {'U', "a{2", "at its end: a{2"},
        {'R', "ab\\", "at its end: ab\\"},
        // Characters, not bytes: the fault after two 2-byte and one 3-byte character.
        {'U', "\xc3\xa9\xc3\xa9\xe4\xb8\xad[", "at character 4: \xc3\xa9\xc3\xa9\xe4\xb8\xad["},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.syntax) + " \"" + c.pattern + "\"");
        // The Compile helper would not do here: it frees its state and returns just rc and dump,
        // while this test needs error_offset.
        RegexState state;
        RegexCompileOptions options;
        options.syntax = c.syntax;
        EXPECT_EQ(CompileRegex(&state, c.pattern.data(), int32_t(c.pattern.size()), options),
                  -2500);
        EXPECT_EQ(DescribeRegexError(c.pattern, state.error_offset),
                  "Invalid regular expression " + c.message);
        // Compiling a good pattern into the same state forgets the place.
        EXPECT_EQ(CompileRegex(&state, "a", 1, options), 0);
        EXPECT_EQ(state.error_offset, -1);
        FreeRegexState(&state);
    }
    // Syntax B is read through its U form: no place can be named in the user's pattern.
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'B';
    EXPECT_EQ(CompileRegex(&state, "ab[c", 4, options), -2500);
    EXPECT_EQ(state.error_offset, -1);
    // An offset of -1 leaves the place out of the message and puts a colon before the pattern.
    EXPECT_EQ(DescribeRegexError("ab[c", -1), "Invalid regular expression: ab[c");
    FreeRegexState(&state);
}

// Nests `depth` groups around "a".
std::string Nested(int depth, const char* open, const char* close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += "a";
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

TEST(CompileRegex, NestingLimit) {
    // Depth 18 is the last that compiles, whether the groups record or only group. Braces in B
    // become parentheses in U, so they meet the same limit.
    EXPECT_EQ(Compile(Nested(18, "(", ")"), 'R').rc, 0);
    EXPECT_EQ(Compile(Nested(19, "(", ")"), 'R').rc, -2500);
    EXPECT_EQ(Compile(Nested(18, "{", "}"), 'R').rc, 0);
    EXPECT_EQ(Compile(Nested(19, "{", "}"), 'R').rc, -2500);
    EXPECT_EQ(Compile(Nested(18, "(", ")"), 'U').rc, 0);
    EXPECT_EQ(Compile(Nested(19, "(?:", ")"), 'U').rc, -2500);
    EXPECT_EQ(Compile(Nested(18, "{", "}"), 'B').rc, 0);
    EXPECT_EQ(Compile(Nested(19, "{", "}"), 'B').rc, -2500);
    // The group of a named class counts: ":b" is one group deep.
    EXPECT_EQ(Compile(Nested(17, "(", ")") + ":b", 'R').rc, 0);
    // The nested text starts with 18 openings, so inserting at 18 puts ":b" inside them all, and
    // its own group is the nineteenth.
    EXPECT_EQ(Compile(Nested(18, "(", ")").insert(18, ":b"), 'R').rc, -2500);
    // Far deeper input fails the same way, without exhausting anything.
    EXPECT_EQ(Compile(Nested(100000, "(", ")"), 'U').rc, -2500);
}

TEST(CompileRegex, LongPatternsGrowTheProgram) {
    std::string pattern;
    // Joined end to end, the pieces make alternatives of the form "[b-d]*a". Each takes 8 tokens
    // (split-enter, split-skip, three for the set, split-skip, literal, jump), some 24000 in all,
    // above the 21000 checked below. A chain of alternatives in R does not nest, so its length
    // does not meet the nesting limit.
    for (int i = 0; i < 3000; ++i) pattern += "a|[b-d]*";
    RegexState state;
    RegexCompileOptions options;
    ASSERT_EQ(CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options), 0);
    EXPECT_EQ(state.tokens[state.last_token].op, kOpEnd);
    EXPECT_GT(state.token_capacity, 3000 * 7);
    // Compiling again into the same state reuses it.
    ASSERT_EQ(CompileRegex(&state, "x", 1, options), 0);
    EXPECT_EQ(DumpRegexProgram(state), Lines({"0 lit x", "1 end", "first [x]"}));
    FreeRegexState(&state);
}

struct ClassCase {
    char letter;
    const char* first;  // the first-character set, or "none"
};

TEST(CompileRegex, NamedClassesInRAndU) {
    const ClassCase cases[] = {
        {'a', "first [0-9A-Za-z]"},
        {'b', "first [\\x09\\x20]"},
        {'c', "first [A-Za-z]"},
        {'d', "first [0-9]"},
        {'f', "first [^\\x09\\x20+,/:->[-\\]|]"},
        {'h', "first [0-9A-Fa-f]"},
        {'i', "first [0-9]"},
        {'n', "first [.0-9]"},
        {'p', "first [^\\x09\\x20+,:->[\\]|]"},
        {'q', "first [\"']"},
        {'v', "first [$A-Z_a-z]"},
        {'w', "first [A-Za-z]"},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        const Compiled r = Compile(std::string(":") + c.letter, 'R');
        // Class letters may be written in either case. The sum is an int, hence the cast: 'd' -
        // 'a' + 'A' gives 'D'.
        const Compiled upper = Compile(std::string(":") + char(c.letter - 'a' + 'A'), 'R');
        const Compiled u = Compile(std::string("\\:") + c.letter, 'U');
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(upper.dump, r.dump);
        EXPECT_EQ(u.dump, r.dump);
        EXPECT_NE(r.dump.find(c.first), std::string::npos) << r.dump;
        // If a class recorded a group, writing one would shift the numbers of the user's own
        // groups.
        EXPECT_EQ(r.dump.find("open"), std::string::npos) << "classes capture nothing";
    }
    // A class is one atom: a suffix after it repeats all of it.
    EXPECT_EQ(Compile(":d#", 'R').dump,
              Lines({"0 run-set [0-9] stop=6", "3 split-enter -3 +1", "4 end", "first [0-9]"}));
    // The class i already means one or more digits, which is why it gives the same program as
    // ":d#".
    EXPECT_EQ(Compile("\\:i", 'U').dump,
              Lines({"0 run-set [0-9] stop=6", "3 split-enter -3 +1", "4 end", "first [0-9]"}));
    // Inside a class the syntax is R, and U resumes after it.
    EXPECT_EQ(Compile("\\:q.", 'U').rc, 0);
    // "." is a literal in R and any character in U, so an "any" token shows that U is being read
    // again.
    EXPECT_NE(Compile("\\:q.", 'U').dump.find("any"), std::string::npos);
}

struct BCase {
    std::string b;
    std::string u;
};

// In B a "|" binds just the two items beside it, so "ab|cd" becomes "a(?:b|c)d", and a chain nests
// to the left: "a|b|c" joins a and b first, then c. Braces that hold the whole alternation need no
// added group. The marks + and @ are minimal in B and gain a "?" in U, while a bare * is an item
// of its own and becomes ".*?".
TEST(ConvertRegexBToU, RewritesIntoSyntaxU) {
    // Numbers change on the way. Groups count from 0 in B and from 1 in U, so "\3" turns into "\4"
    // and "\9" into "\0", which is how U writes the tenth. Short character codes are padded, "\d7"
    // to "\d007". A count takes at most five digits, which leaves the 6 of "\:123456" as text. A
    // "?" makes a count minimal unless both bounds are given: in "\:3,5?" it is the any-character
    // item and becomes ".".
    const BCase cases[] = {
        {"*", ".*?"},
        {"?", "."},
        {"a+", "a+?"},
        {"a@", "a*?"},
        {"\\3", "\\4"},
        {"\\9", "\\0"},
        {"{a|b}", "(a|b)"},
        {"ab|cd", "a(?:b|c)d"},
        {"a|b|c", "(?:(?:a|b)|c)"},
        {"{|a}", "(|a)"},
        {"[~]", "."},
        {"[~ab]", "[^ab]"},
        {"[a|\\1\\:\\o\\]]", "[a|1:o\\]]"},
        {"\\:3,5?", "{3,5}."},
        {"\\:3?", "{3}?"},
        {"\\:3,?", "{3,}?"},
        {"\\:,5?", "{,5}?"},
        {"\\:123456", "{12345}6"},
        {"\\:*\\:+\\:@", ".*+*"},
        {"\\:w\\:P", "\\:w\\:P"},
        {"\\:z", ":z"},
        {"\\:", ":"},
        {"\\d7\\x4", "\\d007\\x04"},
        {"\\d\\x", "dx"},
        {"\\om\\OL\\oq", "\\om\\OLoq"},
        {"\\(a\\)", "(?:a)"},
        {"<%>.^()", "^^$\\.\\^\\(\\)"},
        {"{@3a}", "(?4a)"},
        {"a|\\tb", "a|\\tb"},
        {"\\", ""},
        {"a}]", "a}]"},
        {std::string("a\0*", 3), "a"},
        {"$~#", "$~#"},
    };
    for (const BCase& c : cases) {
        SCOPED_TRACE("B \"" + c.b + "\"");
        EXPECT_EQ(ConvertRegexBToU(c.b.data(), int32_t(c.b.size())), c.u);
    }
}

TEST(ConvertRegexBToU, KeepsTheLastConversion) {
    const std::string& first = ConvertRegexBToU("a*", 2);
    const std::string* where = &first;
    // The reference is to text the converter keeps, which a later conversion may replace, so a
    // copy is taken to compare with.
    const std::string text = first;
    EXPECT_EQ(&ConvertRegexBToU("a*", 2), where);
    EXPECT_EQ(ConvertRegexBToU("a*", 2), text);
    EXPECT_EQ(ConvertRegexBToU("a*b", 2), text) << "only the given length counts";
    EXPECT_EQ(ConvertRegexBToU("a?", 2), "a.");
    EXPECT_EQ(ConvertRegexBToU("a*", 2), text);
}

TEST(ConvertRegexBToU, AFullStackDropsItems) {
    const std::string many(2000, 'x');
    // Items past the 1023rd are dropped without an error, here 977 of the 2000.
    EXPECT_EQ(ConvertRegexBToU(many.data(), int32_t(many.size())), std::string(1023, 'x'));
}

// Each "|" joins the item before it, which is the previous alternation: n alternatives nest n
// deep. Long runs of them convert in time linear in the pattern (joining copies no text) and
// fail to compile at the nesting limit, while alternations side by side compile.
TEST(ConvertRegexBToU, LongAlternationsConvertInLinearTime) {
    std::string chain;
    for (int i = 0; i < 20000; ++i) chain += "a|";
    const std::string& u = ConvertRegexBToU(chain.data(), int32_t(chain.size()));
    // 20000 letters, 5 characters for each of the 19999 joins ("(?:", "|" and ")"), and the last
    // "|", which has nothing to join: 20000 + 99995 + 1 = 119996.
    EXPECT_EQ(u.size(), 6 * 20000 - 4u);
    EXPECT_EQ(u.compare(0, 12, "(?:(?:(?:(?:"), 0);
    EXPECT_EQ(Compile(chain, 'B').rc, -2500);
    EXPECT_EQ(Compile("a|b|c", 'B').dump, Compile("(?:(?:a|b)|c)", 'U').dump);

    std::string side_by_side;
    // The x parts each alternation from the next, so no "|" takes an earlier one as its left item
    // and the groups stay one deep.
    for (int i = 0; i < 5000; ++i) side_by_side += "xa|b";
    EXPECT_EQ(Compile(side_by_side, 'B').rc, 0);
}

TEST(CompileRegex, SyntaxBCompilesItsUText) {
    // B's group 0 is U's group 1, so both texts refer to the same group and must give one program.
    EXPECT_EQ(Compile("{a|b}\\0", 'B').dump, Compile("(a|b)\\1", 'U').dump);
    EXPECT_EQ(Compile("*x", 'B').dump, Compile(".*?x", 'U').dump);
    // The conversion returns just text and reports no fault; the unclosed group comes to light
    // when the U text is compiled.
    EXPECT_EQ(Compile("{a", 'B').rc, -2500);
    EXPECT_EQ(Compile("a\\", 'B').dump, Compile("a", 'U').dump) << "a trailing \\ is dropped";
}

}  // namespace

}  // namespace common
