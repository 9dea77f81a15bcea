/*
 * Drives the macro string built-ins, the plain and regular-expression searches and the parse
 * statement through the evaluation stack, and compares what they leave with expected values.
 * Arguments and results travel as text in which a leading # marks an integer, so a table row can
 * tell the number 3 from the string 3. The search state in the fixture's StringBuiltins outlives a
 * single call, so group and length queries answer for the search made before them and the order of
 * the checks matters. Parse tests add a second protocol on the same object: begin with a subject,
 * cut pieces one after another, then end with an empty stack.
 */
#include "engine/macro/builtins/values/string_builtins.h"

#include <functional>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "value_fixture.h"

namespace engine {

namespace {

// Arguments in the tables as the fixture's Push reads them.
class StringBuiltinsTest : public ValuesTest {
  protected:
    // Pushes the arguments, runs the built-in with their count, and returns the result, or
    // "!code" for a reported or halted error (checking that nothing was pushed then).
    std::string Call(const std::function<int(int32_t)>& builtin,
                     const std::vector<std::string>& args) {
        // Reports and halts pile up in the fixture, so an error left from an earlier call would
        // otherwise be taken for this one's.
        reports.clear();
        halts.clear();
        for (const std::string& a : args) Push(a);
        builtin(int32_t(args.size()));
        if (!reports.empty() || !halts.empty()) {
            // The check is not fatal, so the loop below empties the stack; a leftover cell would
            // otherwise upset the depth check of the next call.
            EXPECT_EQ(StackDepth(&vm), 0);
            while (StackDepth(&vm) > 0) PopCell(&vm);
            return "!" + std::to_string(reports.empty() ? halts[0] : reports[0]);
        }
        // Exactly one cell must remain: the arguments are consumed and the result takes their
        // place. It is popped after being read, so calls can follow one another in one test.
        EXPECT_EQ(StackDepth(&vm), 1);
        std::string result = Top();
        PopCell(&vm);
        return result;
    }

    // Holds the last search for as long as the test runs. The framework builds a new fixture for
    // each test, so no search carries over from one test to another.
    StringBuiltins strings;
};

TEST_F(StringBuiltinsTest, TextBuiltinsTable) {
    // Positions count from 1 and a start of 0 is refused. A count past the end pads: start 2,
    // count 4 of "abc" gives "bc" and two pad characters. No count, or -1, takes the rest without
    // padding, and an empty pad string pads with a NUL byte.
    auto substr = [&](int32_t argc) { return BuiltinSubstring(&vm, argc); };
    // An odd leftover goes to the right: "abc" in width 6 gets one blank before and two after.
    // Cutting works alike: "abcd" in width 1 drops (4 - 1) / 2 = 1 character on the left and
    // leaves "b". A negative width gives an empty string.
    auto centre = [&](int32_t argc) { return BuiltinCentre(&vm, argc); };
    // Without a third argument both blanks and tabs are stripped. A given character replaces that
    // set, so stripping " " stops at a tab; blank plus tab is accepted as a pair, while "xy" is
    // refused.
    auto strip = [&](int32_t argc) { return BuiltinStrip(&vm, argc); };
    // Each character found in the input table becomes the one at the same place in the output
    // table, and the pad when that table is shorter: with "x" for "abc" and pad "-", "abc" becomes
    // "x--". With the string alone it is uppercased.
    auto translate = [&](int32_t argc) { return BuiltinTranslate(&vm, argc); };
    // Returns the place of the first character outside the set, or with M in either case the first
    // one inside it, and 0 when there is none. The place counts from the string's start even if
    // the search begins later: "abc", "c", "M", 2 gives 3.
    auto verify = [&](int32_t argc) { return BuiltinVerify(&vm, argc); };
    // From here on the built-ins take a fixed number of operands from the stack, so the count that
    // Call passes is dropped.
    auto upper = [&](int32_t) { return BuiltinUpperCase(&vm); };
    auto lower = [&](int32_t) { return BuiltinLowerCase(&vm); };
    auto code = [&](int32_t) { return BuiltinCharCode(&vm); };
    // Just the low byte of the number counts: 321 is 256 + 65 and -191 is 65 - 256, so both give
    // "A".
    auto chr = [&](int32_t) { return BuiltinCharFromCode(&vm); };
    // The sign is the opposite of strcmp's: 1 when the second string is the greater, -1 when the
    // first is. Comparison ends at a NUL byte, so "a" equals "a" followed by NUL and "x".
    auto compare = [&](int32_t) { return BuiltinCompareStrings(&vm); };
    auto length = [&](int32_t) { return BuiltinStringLength(&vm); };
    const std::string invalid = "!" + std::to_string(kErrInvalidArgument);
    struct Case {
        std::function<int(int32_t)> builtin;
        std::vector<std::string> args;
        std::string result;
    };
    const std::vector<Case> cases = {
        {substr, {"abc", "#2", "#4", "x"}, "bcxx"},
        {substr, {"abc", "#5", "#2"}, "  "},
        {substr, {"abc", "#2"}, "bc"},
        {substr, {"abc", "#5"}, ""},
        {substr, {"abc", "#2", "#1"}, "b"},
        {substr, {"abc", "#2", "#-1"}, "bc"},
        {substr, {"abc", " 2 ", "3"}, "bc "},
        {substr, {"ab", "#1", "#3", ""}, std::string("ab\0", 3)},
        {substr, {"#12345", "#2", "#2"}, "23"},
        {substr, {"abc", "#0"}, invalid},
        {substr, {"abc", "#0", "#1"}, invalid},
        {centre, {"abc", "#6"}, " abc  "},
        {centre, {"abcdef", "#3"}, "bcd"},
        {centre, {"abcd", "#1"}, "b"},
        {centre, {"abc", "#5", "*"}, "*abc*"},
        {centre, {"abc", "#-1"}, ""},
        {centre, {"abc", "#5", "**"}, invalid},
        {strip, {" \t a b \t "}, "a b"},
        {strip, {"  a  ", "L"}, "a  "},
        {strip, {"  a  ", " t "}, "  a"},
        {strip, {"xxaxx", "B", "x"}, "a"},
        {strip, {"\t a \t", "B", " "}, "\t a \t"},
        {strip, {" \ta\t ", "B", " \t"}, "a"},
        {strip, {"  a  ", "Q"}, invalid},
        {strip, {"a", "B", "xy"}, invalid},
        {translate, {"hello", "xy", "lo"}, "hexxy"},
        {translate, {"hello"}, "HELLO"},
        {translate, {"ab", "xy", "ba", "-"}, "yx"},
        {translate, {"abc", "x", "abc", "-"}, "x--"},
        {translate, {"abc", "xyz"}, "   "},  // without an input table a byte's value is its place
        {translate, {"abc", "x", "abc", "--"}, invalid},
        {upper, {"aBc1\xe9"}, "ABC1\xe9"},
        {lower, {"aBc1"}, "abc1"},
        {upper, {"#12"}, "12"},
        {code, {"A"}, "#65"},
        {code, {"\xff"}, "#255"},
        {code, {"AB"}, invalid},
        {code, {""}, invalid},
        {chr, {"#65"}, "A"},
        {chr, {"#321"}, "A"},
        {chr, {"#-191"}, "A"},
        {compare, {"b", "a"}, "#-1"},
        {compare, {"a", "b"}, "#1"},
        {compare, {"a", "a"}, "#0"},
        {compare, {"a", std::string("a\0x", 3)}, "#0"},
        {length, {"abc"}, "#3"},
        {length, {"#-12"}, "#3"},
        {length, {""}, "#0"},
        {verify, {"abc1", "abc"}, "#4"},
        {verify, {"abc1", "0123456789", "m"}, "#4"},
        {verify, {"abc", "abc"}, "#0"},
        {verify, {"abc", "c", "M", "#2"}, "#3"},
        {verify, {"xyz", "abc", "M", "#2"}, "#0"},
        {verify, {"abc", "abc", "", "#0"}, invalid},
        {verify, {"abc", "abc", "Q"}, invalid},
    };
    for (const Case& c : cases) {
        // The rows share one loop and the callables have no printable name, so the quoted
        // arguments identify the failing row.
        std::string trace;
        for (const std::string& a : c.args) trace += "'" + a + "' ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(Call(c.builtin, c.args), c.result);
    }
}

TEST_F(StringBuiltinsTest, InPlaceBuiltinsLeaveAReferencedVariableAlone) {
    const int32_t variable = Str("  Mixed  ");
    // The top of the stack is a reference here, so writing the stripped or uppercased text through
    // it would change the variable itself.
    PushReference(&vm, variable);
    ASSERT_EQ(BuiltinStrip(&vm, 1), 0);
    ASSERT_EQ(BuiltinUpperCase(&vm), 0);
    EXPECT_EQ(Top(), "MIXED");
    EXPECT_EQ(Shown(variable), "  Mixed  ");
}

// A pushed copy of a variable shares its text; the built-ins that change the top in place, and
// appending the variable to itself, leave every other holder's text as it was.
TEST_F(StringBuiltinsTest, InPlaceBuiltinsLeaveAVariableTheyGotACopyOfAlone) {
    const int32_t variable = Str("  Mixed  ");
    ASSERT_EQ(PushCellCopy(&vm, variable), 0);
    ASSERT_EQ(BuiltinStrip(&vm, 1), 0);
    ASSERT_EQ(BuiltinUpperCase(&vm), 0);
    EXPECT_EQ(Top(), "MIXED");
    EXPECT_EQ(Shown(variable), "  Mixed  ");
    PopCell(&vm);
    // Now three cells hold the same text: the variable, this copy and the top of the stack. The
    // append must lengthen the first, reading from the last, without the copy seeing it.
    const int32_t copy = Int(0);
    ASSERT_EQ(AssignValue(&vm, copy, variable), 0);
    ASSERT_EQ(PushCellCopy(&vm, variable), 0);
    ASSERT_EQ(BuiltinAppendToVariable(&vm, variable), 0);
    EXPECT_EQ(Shown(variable), "  Mixed    Mixed  ");
    EXPECT_EQ(Shown(copy), "  Mixed  ");
}

TEST_F(StringBuiltinsTest, AppendMakesTheVariableAStringAndGrowsIt) {
    const int32_t number = Int(12);
    Push("ab");
    ASSERT_EQ(BuiltinAppendToVariable(&vm, number), 0);
    EXPECT_EQ(Shown(number), "12ab");
    const int32_t text = Str("x");
    std::string expected = "x";
    // The numbers 0 to 199 add 10 + 180 + 300 = 490 digits to the "x", so the text has to grow
    // many times over while keeping what it already holds. Integers are appended in their decimal
    // form.
    for (int i = 0; i < 200; ++i) {
        Push("#" + std::to_string(i));
        ASSERT_EQ(BuiltinAppendToVariable(&vm, text), 0);
        expected += std::to_string(i);
    }
    EXPECT_EQ(Shown(text), expected);
    EXPECT_EQ(StackDepth(&vm), 0);
    // Appending a variable to itself through a reference.
    PushReference(&vm, number);
    // Source and destination are the same cell, so the text being read is the one being extended;
    // the result must be exactly the old text twice.
    ASSERT_EQ(BuiltinAppendToVariable(&vm, number), 0);
    EXPECT_EQ(Shown(number), "12ab12ab");
}

TEST_F(StringBuiltinsTest, PlainSearchesAndQueries) {
    auto pos = [&](int32_t argc) { return BuiltinPos(&vm, &strings, argc); };
    auto lastpos = [&](int32_t argc) { return BuiltinLastPos(&vm, &strings, argc); };
    EXPECT_EQ(Call(pos, {"ABC", "xabcx", "#1", "I"}), "#2");
    // With a single argument no search is made: S asks for the start of the last match and an
    // empty string for its length. Both answer here for "abc" found at 2 by the call above.
    EXPECT_EQ(Call(pos, {"S"}), "#2");
    EXPECT_EQ(Call(pos, {""}), "#3");
    EXPECT_EQ(Call(pos, {"ABC", "xabcx"}), "#0");
    EXPECT_EQ(strings.search.option_bits, 0);
    EXPECT_EQ(Call(pos, {"a", "banana", "#3"}), "#4");
    EXPECT_EQ(Call(pos, {"a", "banana", " 3 "}), "#4");
    EXPECT_EQ(Call(pos, {"a", "banana", ""}), "#2");
    EXPECT_EQ(Call(pos, {"a", "banana", "0"}), "!" + std::to_string(kErrInvalidArgument));
    EXPECT_EQ(Call(pos, {"a", "banana", "x"}), "!" + std::to_string(kErrInvalidNumberArgument));
    EXPECT_EQ(Call(pos, {"a", "banana", "#1", "Z"}), "!" + std::to_string(kErrInvalidArgument));
    EXPECT_EQ(Call(lastpos, {"a", "banana"}), "#6");
    EXPECT_EQ(Call(lastpos, {"a", "banana", "#5"}), "#4");
    EXPECT_EQ(Call(lastpos, {"AN", "banana", "#5", "i"}), "#4");
    // The backward search records its match in the same place as the forward one, so this reads
    // the 4 found by the last call above, and the S may be lowercase.
    EXPECT_EQ(Call(pos, {"s"}), "#4");
    // Two arguments make this a search even though the pattern is empty, and an empty pattern is
    // never found.
    EXPECT_EQ(Call(pos, {"", "banana"}), "#0");
}

// Plain searches one after another, patterns repeating and changing at random, in both
// directions and with and without case: each answer is the simple model's (the tables kept
// from the search before must never answer for another pattern or setting).
TEST_F(StringBuiltinsTest, PlainSearchesInARowAgreeWithASimpleModel) {
    const std::vector<std::string> patterns = {"ab",   "abc", "AB",       "b",
                                               "ba",   "abab", "c",       "cab",
                                               "aBcAb", "abcabcab", "aaaaaaaaaaaaaaaaab"};
    auto upper = [](std::string t) {
        for (char& c : t) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
        return t;
    };
    // The fixed seed makes each run produce the same rounds, so a failure can be repeated. The low
    // bits of such a generator cycle quickly, hence the shift before the remainder; the unsigned
    // multiplication may wrap.
    uint32_t seed = 11;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 6000; ++round) {
        const std::string& pattern = patterns[next(uint32_t(patterns.size()))];
        // Short texts, and texts of several 16-byte blocks; some longer than a line, some of
        // one byte repeated (every window a candidate).
        const uint32_t longest[] = {12, 70, 300};
        std::string text(next(longest[round % 3]), 'a');
        // Both alphabets need exactly five letters, as the index below runs from 0 to 4. The first
        // makes texts that are mostly "a", which nearly match the long pattern at many places.
        const char* alphabet = round % 7 == 0 ? "aaaab" : "abcAB";
        for (char& c : text) c = alphabet[next(5)];
        const int32_t direction = next(2) ? 1 : -1;
        const bool ignore_case = next(2) != 0;
        // Forward searches start anywhere from the text's first byte to past its end.
        const int32_t start = direction > 0 ? 1 + int32_t(next(uint32_t(text.size()) + 3)) : INT32_MAX;
        const std::string p = ignore_case ? upper(pattern) : pattern;
        const std::string t = ignore_case ? upper(text) : text;
        // The library's find and rfind count from 0, the searches from 1 with 0 for no match,
        // hence the shifts here and below. A start beyond the text makes find return npos, which
        // becomes 0.
        const size_t at = direction > 0 ? t.find(p, size_t(start - 1)) : t.rfind(p);
        const int32_t expected = at == std::string::npos ? 0 : int32_t(at + 1);
        int32_t match_start = 0, match_length = 0;
        const int32_t found = SearchString(
            &strings, &strings.search.regex, pattern.data(), int32_t(pattern.size()), text.data(),
            int32_t(text.size()), start, ignore_case ? kStringSearchIgnoreCase : 0, direction,
            &match_start, &match_length);
        ASSERT_EQ(found, expected) << pattern << " in " << text << " direction " << direction
                                   << " from " << start << (ignore_case ? " ignoring case" : "");
        EXPECT_EQ(match_start, expected);
        EXPECT_EQ(match_length, found > 0 ? int32_t(pattern.size()) : 0);
    }
}

TEST_F(StringBuiltinsTest, RegularExpressionSearchesAndGroupQueries) {
    auto pos = [&](int32_t argc) { return BuiltinPos(&vm, &strings, argc); };
    auto lastpos = [&](int32_t argc) { return BuiltinLastPos(&vm, &strings, argc); };
    // U syntax: groups are written from 1, so S1 is the first.
    EXPECT_EQ(Call(pos, {"(b+)(c)", "abbcd", "#1", "U"}), "#2");
    // S and a group number asks for that group's start, the bare number for its length. In "abbcd"
    // the first group holds "bb" at 2 with length 2, the second "c" at 4 with length 1.
    EXPECT_EQ(Call(pos, {"S1"}), "#2");
    EXPECT_EQ(Call(pos, {"1"}), "#2");
    EXPECT_EQ(Call(pos, {"S2"}), "#4");
    EXPECT_EQ(Call(pos, {"2"}), "#1");
    EXPECT_EQ(Call(pos, {"S3"}), "#3");  // unrecorded: start 1 in the S form
    EXPECT_EQ(Call(pos, {"3"}), "#0");
    EXPECT_EQ(Call(pos, {""}), "#3");
    // R syntax: the first group is 0.
    EXPECT_EQ(Call(pos, {"{b+}c", "abbcd", "#1", "R"}), "#2");
    EXPECT_EQ(Call(pos, {"S0"}), "#2");
    EXPECT_EQ(Call(pos, {"0"}), "#2");
    EXPECT_EQ(Call(pos, {"B+C", "abbcd", "#1", "IU"}), "#2");
    EXPECT_EQ(Call(lastpos, {"b", "abbcd", "#4", "U"}), "#3");
    // A malformed expression is an ordinary result of -1, not a report or a halt, so Call returns
    // it as a value.
    EXPECT_EQ(Call(pos, {"(", "abc", "#1", "U"}), "#-1");
    // A cursor mark moves the answer, not the recorded match.
    EXPECT_EQ(Call(pos, {"b\\cc", "abcd", "#1", "R"}), "#3");
    EXPECT_EQ(Call(pos, {"S"}), "#2");
    EXPECT_EQ(Call(pos, {""}), "#2");
}

TEST_F(StringBuiltinsTest, ApiSearchesShareTheSearchState) {
    // A length of -1 means the text ends at its NUL. From position 4 of "banana" the pair "na" is
    // found at 5, so group 1 starts at 5 and group 2 at 6. In the match queries -1 stands for the
    // whole match.
    EXPECT_EQ(NxStrPos(&strings, "(n)(a)", -1, "banana", -1, 4, kStringSearchSyntaxU), 5);
    EXPECT_EQ(NxStrPosMatchStart(&strings, -1), 5);
    EXPECT_EQ(NxStrPosMatchLength(&strings, -1), 2);
    EXPECT_EQ(NxStrPosMatchStart(&strings, 2), 6);
    EXPECT_EQ(NxStrPosMatchLength(&strings, 1), 1);
    EXPECT_EQ(NxStrPosMatchLength(&strings, 12), 0);
    EXPECT_EQ(NxStrLastPos(&strings, "AN", 2, "banana", 6, 6, kStringSearchIgnoreCase), 4);
    EXPECT_EQ(NxStrPosMatchLength(&strings, -1), 2);
    EXPECT_EQ(NxStrPos(&strings, "x", 1, "banana", 6, 1, 0), 0);
    // A failed search clears the record, so the start no longer answers for the "an" found before.
    EXPECT_EQ(NxStrPosMatchStart(&strings, -1), 0);
}

// ---- The parse statement ----------------------------------------------------------------------

class ParseTest : public StringBuiltinsTest {
  protected:
    void Begin(const std::string& subject) {
        Push(subject);
        // A failed ASSERT leaves just this helper, not the calling test, which goes on with its
        // pieces.
        ASSERT_EQ(BuiltinParseBegin(&vm, &strings), 0);
    }
    void End() {
        ASSERT_EQ(BuiltinParseEnd(&vm, &strings), 0);
        EXPECT_EQ(StackDepth(&vm), 0);
    }
    // One piece: its variables, then what the template element does between begin and end.
    std::vector<std::string> Piece(int32_t count, const std::function<void()>& element) {
        std::vector<int32_t> variables;
        // The variables start with a visible value, so one that the piece fails to set shows up as
        // "old" instead of passing for an empty word.
        for (int32_t i = 0; i < count; ++i) variables.push_back(Str("old"));
        EXPECT_TRUE(ParsePieceBegin(&strings));
        element();
        EXPECT_FALSE(strings.parse.pending);
        // The element has fixed where the piece ends; only now is the text between divided among
        // the variables, so this must come after it.
        EXPECT_EQ(ParsePieceEnd(&vm, &strings, variables.data(), count), 0);
        std::vector<std::string> values;
        for (int32_t v : variables) values.push_back(Shown(v));
        return values;
    }
    // The end of the template: a piece marker with no element after it.
    std::function<void()> ToTheEnd() {
        // The second begin returns false because the piece opened by Piece is still waiting for
        // its element; that piece then runs to the subject's end, and Piece checks that nothing is
        // left pending.
        return [this] { EXPECT_FALSE(ParsePieceBegin(&strings)); };
    }
    std::function<void()> Pattern(const std::string& pattern, const std::string& options) {
        // Captures the strings by value, since the parameters are references that may be gone when
        // Piece runs the callable.
        return [=, this] {
            Push(pattern);
            Push(options);
            EXPECT_EQ(BuiltinParsePattern(&vm, &strings), 0);
        };
    }
    std::function<void()> Absolute(int32_t n) {
        return [=, this] {
            Push("#" + std::to_string(n));
            EXPECT_EQ(BuiltinParseAbsolutePosition(&vm, &strings), 0);
        };
    }
    std::function<void()> Relative(int32_t n) {
        return [=, this] {
            Push("#" + std::to_string(n));
            EXPECT_EQ(BuiltinParseRelativePosition(&vm, &strings), 0);
        };
    }
    using Words = std::vector<std::string>;
};

TEST_F(ParseTest, WordsAndTheRestOfAPiece) {
    Begin("a b c d");
    EXPECT_EQ(Piece(2, ToTheEnd()), (Words{"a", "b c d"}));
    End();
    Begin("  one\ttwo   three  ");
    // Each variable but the last takes one word, with blanks and tabs between words skipped. The
    // last takes the remainder, so its trailing blanks stay.
    EXPECT_EQ(Piece(3, ToTheEnd()), (Words{"one", "two", "three  "}));
    End();
    Begin("one");
    EXPECT_EQ(Piece(3, ToTheEnd()), (Words{"one", "", ""}));
    End();
}

TEST_F(ParseTest, PatternsAndPositionsCutThePieces) {
    Begin("k=v");
    EXPECT_EQ(Piece(1, Pattern("=", "")), (Words{"k"}));
    EXPECT_EQ(Piece(1, ToTheEnd()), (Words{"v"}));
    End();

    Begin("abcdefgh");
    // Column 3 ends the first piece after "ab"; the relative 2 moves on to column 5 and yields
    // "cd". The -4 lies before the subject, so that piece is empty and the next one starts again
    // at the first character.
    EXPECT_EQ(Piece(1, Absolute(3)), (Words{"ab"}));
    EXPECT_EQ(Piece(1, Relative(2)), (Words{"cd"}));
    EXPECT_EQ(Piece(1, Absolute(-4)), (Words{""}));
    EXPECT_EQ(Piece(1, ToTheEnd()), (Words{"abcdefgh"}));
    End();

    Begin("abc");
    // A pattern that is not found acts as the subject's end: this piece takes everything and the
    // next one is empty.
    EXPECT_EQ(Piece(1, Pattern("z", "")), (Words{"abc"}));
    EXPECT_EQ(Piece(1, ToTheEnd()), (Words{""}));
    End();

    Begin("Key: Value; x");
    // The matched text belongs to neither piece, so the blank after the colon goes with it. No
    // pattern removes the blank after the semicolon, and a lone variable keeps it.
    EXPECT_EQ(Piece(1, Pattern(": *", "U")), (Words{"Key"}));
    EXPECT_EQ(Piece(1, Pattern(";", "")), (Words{"Value"}));
    EXPECT_EQ(Piece(1, ToTheEnd()), (Words{" x"}));
    End();

    // The subject is an integer here and is cut as its decimal text.
    Begin("#12345");
    EXPECT_EQ(Piece(1, Pattern("3", "")), (Words{"12"}));
    EXPECT_EQ(Piece(1, ToTheEnd()), (Words{"45"}));
    End();
}

TEST_F(ParseTest, ParsingLeavesTheSearchBuiltinsStateAlone) {
    EXPECT_EQ(NxStrPos(&strings, "(a)", -1, "banana", -1, 1, kStringSearchSyntaxU), 2);
    Begin("x=y");
    EXPECT_EQ(Piece(1, Pattern("(=)", "U")), (Words{"x"}));
    EXPECT_EQ(Piece(1, ToTheEnd()), (Words{"y"}));
    End();
    EXPECT_EQ(NxStrPosMatchStart(&strings, 1), 2);
}

}  // namespace

}  // namespace engine
