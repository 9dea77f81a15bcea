// The coloring engine over small definitions: each case is a definition, the lines colored
// in one pass, the colors expected (one character per byte: the slot number, a-d for 10-13)
// and the state each line leaves for the next.
#include "engine/display/coloring/color_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "lexer_fixture.h"

namespace engine {

namespace {

// A C-like definition shared by several cases. In the expected colors its keywords are slot 2,
// numbers 3, strings 4, comments 5, the # words 6, the SYMBOL1 words 8 and function names c; plain
// text is 0.
const char* const kC =
    "[t]\n"
    "IDCHARS=a-zA-Z_ a-zA-Z0-9_\n"
    "CASE-SENSITIVE=y\n"
    "KEYWORDS=int return if\n"
    "PPKEYWORDS=#include #define #if\n"
    "SYMBOL1=== != = +\n"
    "MLCOMMENT=/* */\n"
    "LINECOMMENT=//\n"
    "STYLES=DQBACKSLASH SQBACKSLASH XHEX IDPARENFUNCTION EFLOAT\n";

// One row of the table. `lines`, `colors` and `next` run in parallel: the test indexes the last
// two by line number without checking their sizes, so a row must give one entry of each per line.
struct Case {
    const char* name;
    // The section must be called [t], the name under which the test loads it.
    std::string definition;
    std::vector<std::string> lines;
    std::vector<std::string> colors;
    std::vector<int32_t> next;  // start state of the line after each line
};

// Puts the case-sensitive head that most rows share before `body`. Rows that need CASE-SENSITIVE=n
// write out their whole definition instead.
std::string Def(const std::string& body) {
    return "[t]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=y\n" + body;
}

// The expected states read as follows. 0 means nothing is open. A comment of the first MLCOMMENT
// record gives its depth, so "(* a (* b" leaves 2, and the two closers on the next line bring it
// back to 0. Each further record adds 8, so depth 2 in the second record is 2 + 8. 29 means that a
// double-quoted string goes on, which happens just where the styles let strings span lines; under
// plain DQUOTE the same open string leaves 0.
const std::vector<Case>& Cases() {
    // Columns count from 1: with LINECOMMENT=8, "int a; " fills columns 1 to 7 and the comment
    // starts at the second "int", giving 2220000 and then six 5s. The row with a zero byte passes
    // the length 5 explicitly, since a string built from the bare literal would end at the zero.
    // In the row with "dc" in two lists, SYMBOL2 alone would give 9, but the later KEYWORDS line
    // makes it 2.
    static const std::vector<Case> cases = {
        {"keywords, symbols and a hex number", kC, {"int x = 0x1F;"}, {"2220008033330"}, {0}},
        {"a comment carried to the next line and closed there",
         kC,
         {"a /* b", "c */ d", "e"},
         {"005555", "555500", "0"},
         {1, 0, 0}},
        {"a string with an escaped quote", kC, {"\"a\\\"b\" x"}, {"44444400"}, {0}},
        {"an include with blanks after the introducer and a bracketed name",
         kC,
         {"#  include <stdio.h>"},
         {"66666666660000000000"},
         {0}},
        {"a function name before a parenthesis, but not after a define",
         kC,
         {"foo (x)", "#define foo (x)"},
         {"ccc0000", "666666600000000"},
         {0, 0}},
        {"a line comment ends its line", kC, {"x // c", "y"}, {"005555", "0"}, {0, 0}},
        {"a zero byte inside the line is plain and the scan goes on",
         kC,
         {std::string("a\0int", 5)},
         {"00222"},
         {0}},
        {"the longest symbol wins", kC, {"a==b!=c=d"}, {"088088080"}, {0}},
        {"a number after a dot", kC, {".5 .x"}, {"33000"}, {0}},
        {"one-character literals", Def("STYLES=DQLEN1\n"), {"\"a\" \"ab\""}, {"44404004"}, {0}},
        {"one-character literals not closed are plain when terminated",
         Def("STYLES=DQLEN1 DQTERMINATE\n"),
         {"\"a\" \"ab\""},
         {"44400000"},
         {0}},
        {"nesting to depth 2 and closing on the next line",
         Def("MLCOMMENT=(* *) NESTING\n"),
         {"(* a (* b", "c *) d *) e"},
         {"555555555", "55555555500"},
         {2, 0}},
        {"nesting in the second record",
         Def("MLCOMMENT=/* */\nMLCOMMENT=(* *) NESTING\n"),
         {"(* (*", "*) *)"},
         {"55555", "55555"},
         {2 + 8, 0}},
        {"an unclosed multi-line string continues",
         Def("STYLES=DQMULTILINE\n"),
         {"x \"ab", "cd\" y"},
         {"00444", "44400"},
         {29, 0}},
        {"an unclosed plain string ends with its line",
         Def("STYLES=DQUOTE\n"),
         {"x \"ab", "cd\" y"},
         {"00444", "00444"},
         {0, 0}},
        {"a backslash-continued string",
         Def("STYLES=DQBACKSLASH DQBACKSLASHML\n"),
         {"\"a\\", "b\" c", "\"d"},
         {"444", "4400", "44"},
         {29, 0, 0}},
        {"triple-quoted strings span lines",
         Def("STYLES=DQUOTE DQMLTRIPLES\n"),
         {"x = \"\"\"a \" b", "c\"\"\" y"},
         {"000044444444", "444400"},
         {29, 0}},
        {"keywords without regard to case",
         "[t]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=n\nKEYWORDS=begin\n",
         {"BeGiN x"},
         {"2222200"},
         {0}},
        {"exact-case keywords in a definition that ignores case",
         "[t]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=n\nCSKEYWORDS=Exact\n",
         {"Exact exact"},
         {"22222000000"},
         {0}},
        {"a symbol word that begins with an identifier character",
         Def("KEYWORDS=int\nSYMBOL2=i++\n"),
         {"int i++ ix"},
         {"2220999000"},
         {0}},
        {"a column comment from column 8",
         Def("LINECOMMENT=8\nKEYWORDS=int\n"),
         {"int a; int b;", "int"},
         {"2220000555555", "222"},
         {0, 0}},
        {"a leading column record makes the whole line a comment",
         Def("LINECOMMENT=* 1+ LEADING\nKEYWORDS=int\n"),
         {"  * int", "int *"},
         {"5555555", "22200"},
         {0, 0}},
        {"a line comment only after a blank",
         Def("LINECOMMENT=-- PRECEDEDBYBLANK\n"),
         {"a--b --c"},
         {"00000555"},
         {0}},
        {"a line comment only within its columns",
         Def("LINECOMMENT=! 1-2\n"),
         {"! a", "   ! b"},
         {"555", "000000"},
         {0, 0}},
        {"FOLLOWEDBY decides which starts count",
         Def("MLCOMMENT={ } FOLLOWEDBY $\n"),
         {"{a} {$b}"},
         {"00005555"},
         {0}},
        {"a comment start only as the line's last character",
         Def("MLCOMMENT=[ 1+ LEADING ] LASTCHAR\n"),
         {"a[b", "x [", "y ]", "z"},
         {"000", "005", "555", "0"},
         {0, 1, 0, 0}},
        {"numbers with base marks, suffixes and exponents",
         Def("STYLES=POUNDBASE HEXH UNDERLINEINT\n"),
         {"16#FF# 0FFh 1_000 1e+5"},
         {"3333330333303333303333"},
         {0}},
        {"ampersand and dollar numbers",
         Def("STYLES=AMPOOCT AMPHHEX DOLLARHEX\n"),
         {"&O17 &H1f & $ff"},
         {"333303333000333"},
         {0}},
        {"NONUMBERS leaves digits plain", Def("STYLES=NONUMBERS\n"), {"a 12"}, {"0000"}, {0}},
        {"line numbers at the line start",
         Def("STYLES=LINENUM\nKEYWORDS=goto\n"),
         {"  10 goto 20"},
         {"007702222033"},
         {0}},
        {"backslash escapes outside strings",
         Def("STYLES=DQUOTE BACKSLASHESCAPECHARS\n"),
         {"\\\"a\" b"},
         {"000444"},
         {0}},
        {"doubled quotes inside a string",
         Def("STYLES=SQDOUBLES\n"),
         {"'it''s' x"},
         {"444444400"},
         {0}},
        {"REXXHEX takes an x after the string",
         Def("STYLES=DQUOTE REXXHEX\n"),
         {"\"0a\"x y"},
         {"4444400"},
         {0}},
        {"ZQHEX literals", Def("STYLES=ZQHEX\n"), {"z'1F' za"}, {"33333000"}, {0}},
        {"words of the same letters in another order are told apart, and of a word listed "
         "twice the later list colors it",
         Def("KEYWORDS=ab\nSYMBOL1=ba\nSYMBOL2=cd dc\nKEYWORDS=dc\n"),
         {"ab ba cd dc abc ab"},
         {"220880990220000022"},
         {0}},
        {"short and long words leave the plain text after them plain, at the line end too",
         kC,
         {"int x = 0x1F;                 return 1;",
          "a_function_name_of_thirty_one_c(x); if (y) f(z)"},
         {"222000803333000000000000000000222222030",
          "ccccccccccccccccccccccccccccccc000002200000c000"},
         {0, 0}},
        {"a section with only the identifier keys paints identifiers plain",
         Def(""),
         {"int 12"},
         {"000000"},
         {0}},
    };
    return cases;
}

// Adds nothing to the fixture; it gives the table test a suite name of its own.
class ColorCases : public LexerTest {};

TEST_F(ColorCases, EachDefinitionColorsItsLinesAndCarriesItsStates) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Every row loads a section of the same name, t, so the registry is reset to keep an
        // earlier row's definition from standing in for this one.
        ResetLexerRegistryForTests();
        // Parse errors reach the tests through the hook. Clearing its calls here ties a recorded
        // error to the row being loaded.
        hook.calls.clear();
        LexerDefinition* d = Load(c.definition, "t");
        const std::vector<ColoredLine> got = Color(d, c.lines);
        // The message is built only when the check fails, which means that there is at least one
        // call, so the index 0 is in range.
        EXPECT_TRUE(hook.calls.empty()) << "parse error " << hook.Codes()[0];
        // An assertion rather than an expectation, because the loop below uses the size of `got`
        // to index the row's vectors.
        ASSERT_EQ(got.size(), c.lines.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].colors, c.colors[i]) << "line " << i << ": " << c.lines[i];
            EXPECT_EQ(got[i].next, c.next[i]) << "line " << i << ": " << c.lines[i];
        }
    }
}

// The tail is the state for painting the space to the right of the text, and it can differ from
// the state of the next line: after "a // b" the tail is still the line comment, although a line
// comment ends with its line. An open block comment gives 1, as its next state does.
TEST_F(LexerTest, TailStatesTellHowToPaintPastTheLine) {
    LexerDefinition* d = Load(kC, "t");
    const std::vector<ColoredLine> got = Color(d, {"a // b", "/* c", "d */", "\"e"});
    EXPECT_EQ(got[0].tail, kStateLineComment);
    EXPECT_EQ(got[1].tail, 1);
    EXPECT_EQ(got[2].tail, 0);
    EXPECT_EQ(got[3].tail, 0);  // a plain string ends with its line
}

// The line joins an introducer followed by blanks, a keyword and a comment that starts at column
// 5. Both entry points get a pointer into the string itself, so a byte written there, even for a
// moment and not put back, would show against the copy.
TEST_F(LexerTest, TheCallersTextIsNeverChanged) {
    LexerDefinition* d = Load(Def("LINECOMMENT=5\nPPKEYWORDS=#include\nKEYWORDS=int\n"), "t");
    std::string line = "#   include x int";
    const std::string before = line;
    std::vector<uint8_t> colors(line.size());
    // ColorLine and ComputeLineEndState are not told which definition to use; they work with the
    // one chosen here, so this call has to come first.
    BeginLexing(d, nullptr, false);
    ColorLine(line.data(), int32_t(line.size()), colors.data(), 0);
    ComputeLineEndState(line.data(), int32_t(line.size()), 0, nullptr);
    EXPECT_EQ(line, before);
}

// The opening quote is in column 72 and its partner in the comment area. The string must stop at
// column 72 and not run on to the second quote.
TEST_F(LexerTest, AColumnCommentAt73HidesTheRestFromTheScanners) {
    LexerDefinition* d = Load(Def("LINECOMMENT=73\nSTYLES=DQUOTE\n"), "t");
    const std::string line = std::string(70, 'a') + " \"" + "int \"   ";  // 80 characters
    ASSERT_EQ(line.size(), 80u);
    const std::vector<ColoredLine> got = Color(d, {line});
    // 71 plain bytes (70 letters and a blank), one string byte for the quote in column 72, then
    // eight comment bytes for columns 73 to 80.
    EXPECT_EQ(got[0].colors, std::string(71, '0') + "4" + std::string(8, '5'));
}

// The main loop paints most words itself and leaves the rest to the identifier scanner. A
// definition with Z'..' hex literals sends every word to the scanner, so the same lines under
// the same definition with ZQHEX added (and no word starting with z or Z) must color alike:
// random lines of keywords (plain, define-like, include-like, exact-case, symbols that start
// like words), names, numbers, strings, comments and blanks, case-sensitive and not.
TEST_F(LexerTest, WordsPaintedInTheMainLoopMatchTheIdentifierScanner) {
    // Tokens are joined with nothing between them, so neighbours also merge into new words: "in"
    // and "x" give "inx", which is no keyword, while "in" and "t" could not arise because no token
    // is "t".
    const std::vector<std::string> tokens = {
        "int", "INT", "Int", "return", "if", "iffy", "in", "x", "foo", "bar_2", "Exact", "exact",
        "sizeof", "a1234567", "a12345678", "abcdefghijklmnopq", "#define", "#include", "#if",
        "i++", "+", "=", "==", "(", ")", " (", "  ", " ", "\t", "0x1F", "1.5e+3", "\"s t\"",
        "'c'", "/* c */", "/*", "*/", "//", ";", ",", "\\", "<", ">", "_"};
    // The long keywords have 8, 9 and 17 characters, so words at 8 and just past 8 and 16 are
    // looked up as well as short ones.
    const std::string body =
        "KEYWORDS=int return if in sizeof a1234567 a12345678 abcdefghijklmnopq\n"
        "CSKEYWORDS=Exact\n"
        "PPKEYWORDS=#include #define #if\n"
        "SYMBOL1=i++ == = +\n"
        "MLCOMMENT=/* */\n"
        "LINECOMMENT=//\n";
    for (const char* case_rule : {"y", "n"}) {
        SCOPED_TRACE(std::string("case-sensitive: ") + case_rule);
        const std::string head =
            std::string("IDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=") + case_rule + "\n" + body;
        const std::string styles = "STYLES=DQBACKSLASH SQBACKSLASH XHEX IDPARENFUNCTION EFLOAT";
        // The two sections differ only in their name and in ZQHEX, so a difference in the colors
        // comes from the path a word takes and not from the rules.
        LexerDefinition* quick = Load("[q]\n" + head + styles + "\n", "q");
        LexerDefinition* scanned = Load("[s]\n" + head + styles + " ZQHEX\n", "s");
        // The generator is made afresh with a fixed seed in each round, so both case rules see the
        // same 400 lines and a failing line comes up again in the next run.
        std::mt19937 random(35);
        std::vector<std::string> lines;
        for (int n = 0; n < 400; ++n) {
            std::string line;
            // A line gets 0 to 11 tokens, so empty lines occur too.
            for (int k = int(random() % 12); k > 0; --k) line += tokens[random() % tokens.size()];
            lines.push_back(line);
        }
        const std::vector<ColoredLine> a = Color(quick, lines);
        const std::vector<ColoredLine> b = Color(scanned, lines);
        for (size_t n = 0; n < lines.size(); ++n) {
            ASSERT_EQ(a[n].colors, b[n].colors) << lines[n];
            // Equal colors do not prove equal states: an empty line has no colors at all, but its
            // tail still tells whether a comment is open.
            ASSERT_EQ(a[n].tail, b[n].tail) << lines[n];
        }
    }
}

// Keyword look-up against a model: random keyword sets, case-sensitive or not, with exact-case
// words; every spelling of each keyword, near misses (same first and last character and length)
// and random names are colored alone. A word is painted as a keyword exactly when the model
// finds it, whichever short cut the look-up takes for words that cannot be keywords.
TEST_F(LexerTest, KeywordsAreFoundInEverySpellingAndNothingElseIs) {
    std::mt19937 random(117);
    // These sets match the IDCHARS of the definition below: a digit may follow but not begin a
    // word, so each random word is a single identifier.
    const std::string start_chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    const std::string word_chars = start_chars + "0123456789";
    auto random_word = [&](int length) {
        std::string w(1, start_chars[random() % start_chars.size()]);
        while (int(w.size()) < length) w += word_chars[random() % word_chars.size()];
        return w;
    };
    auto upper = [](std::string w) {
        // The cast matters because toupper is undefined for negative values other than EOF, and
        // char may be signed.
        for (char& c : w) c = char(std::toupper(uint8_t(c)));
        return w;
    };
    for (const bool case_sensitive : {true, false}) {
        SCOPED_TRACE(case_sensitive ? "case-sensitive" : "ignoring case");
        std::vector<std::string> keywords, exact;
        std::string body;
        for (int n = 0; n < 300; ++n) {
            const std::string w = random_word(1 + int(random() % 12));
            // When case is ignored every fifth word is an exact-case one, 60 of the 300. In the
            // case-sensitive round all 300 are ordinary keywords. Short words may be drawn twice
            // or fall in both lists, which does no harm because both kinds are painted in the same
            // slot.
            const bool is_exact = !case_sensitive && n % 5 == 0;
            (is_exact ? exact : keywords).push_back(w);
            body += (is_exact ? "CSKEYWORDS=" : "KEYWORDS=") + w + "\n";
        }
        // A keyword known in advance, from which the test learns the keyword color.
        body += "KEYWORDS=kwreference\n";
        const std::string def = std::string("[w]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=") +
                                (case_sensitive ? "y" : "n") + "\n" + body;
        LexerDefinition* d = Load(def, "w");
        // The model compares the word with every entry in turn: exact-case words byte for byte in
        // either round, the others by the case rule of the round. It shares nothing with the
        // look-up under test.
        auto is_keyword = [&](const std::string& w) {
            for (const std::string& k : exact)
                if (k == w) return true;
            for (const std::string& k : keywords)
                if (case_sensitive ? k == w : upper(k) == upper(w)) return true;
            return w == "kwreference" || (!case_sensitive && upper(w) == "KWREFERENCE");
        };
        // These two must stay first, since their colors are read back from got[0] and got[1]. The
        // second has 21 characters and the longest random keyword 12, so it cannot be a keyword by
        // chance.
        std::vector<std::string> words = {"kwreference", "plain_name_not_a_word"};
        for (const std::vector<std::string>* set : {&keywords, &exact}) {
            for (const std::string& k : *set) {
                std::string mixed = k;
                // Flips the case of about half the letters; digits and underscores come back from
                // tolower unchanged.
                for (char& c : mixed)
                    if (random() % 2) c = char(std::islower(uint8_t(c)) ? std::toupper(uint8_t(c))
                                                                         : std::tolower(uint8_t(c)));
                std::string near = k;
                // The index runs from 1 to size - 2, so the first and last characters stay: for a
                // word of 5 it is 1, 2 or 3. Words of one or two characters have nothing between
                // and stay as they are, and a '9' may replace a '9'. Such a word is still a
                // keyword, which the model answers correctly.
                if (near.size() > 2) near[1 + random() % (near.size() - 2)] = '9';
                for (const std::string& w : {k, upper(k), mixed, near}) words.push_back(w);
            }
        }
        // Up to 14 characters, two more than the longest random keyword.
        for (int n = 0; n < 3000; ++n) words.push_back(random_word(1 + int(random() % 14)));
        // Each word is a line of its own. The definition has no comments or strings that could
        // carry a state into the next one.
        const std::vector<ColoredLine> got = Color(d, words);
        const std::string keyword_colors = got[0].colors, plain_colors = got[1].colors;
        // If both colors were the same, the comparisons below could not tell a keyword from a
        // plain word.
        ASSERT_NE(keyword_colors[0], plain_colors[0]);
        for (size_t n = 0; n < words.size(); ++n) {
            const char want = is_keyword(words[n]) ? keyword_colors[0] : plain_colors[0];
            // The whole word must have one color, so a keyword found only in part of a longer word
            // fails too.
            ASSERT_EQ(got[n].colors, std::string(words[n].size(), want)) << words[n];
        }
    }
}

}  // namespace

}  // namespace engine
