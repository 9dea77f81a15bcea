// Loading and parsing lexer definition files: the errors each bad key reports to
// "_clex_error" and what survives them, re-loading, the shipped norvex.qlx, and built-in 465.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/display/coloring/embedded_languages.h"
#include "engine/display/coloring/lexer_file_install.h"
#include "engine/display/coloring/lexer_parser.h"
#include "engine/display/coloring/lexer_words.h"
#include "engine/macro/builtins/installed/lexer_file_builtin.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "lexer_fixture.h"

namespace engine {

namespace {

const char* const kHead = "[t]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=y\n";

// One bad definition text with the reports it must cause. The colors show which keys took effect:
// 2 is a keyword, 3 a number, 4 a string, 5 a comment and 0 plain text.
struct ErrorCase {
    const char* name;
    std::string body;        // after the identifier keys unless it starts with "["
    std::vector<int> codes;  // reported, in order
    std::string line;        // colored after the parse
    std::string colors;
};

// The colored line tells whether parsing went on after the error, which the code alone does not.
// An overlong delimiter and a surplus word both report kErrLexerInvalidMlComment, but after the
// first the later KEYWORDS line is lost and "int" stays 000, while after the second it is read and
// gives 222.
TEST_F(LexerTest, ParseErrorsAreReportedAndKeepWhatCameBefore) {
    // Example: STYLES=DQUOTE BOGUS SQUOTE keeps the style before the bad word and loses the one
    // after it, so "a" is colored 444 and 'b' stays 000, while KEYWORDS on the next line still
    // gives 222 for int.
    const std::vector<ErrorCase> cases = {
        {"a key before the identifier keys",
         "[t]\nKEYWORDS=int\nIDCHARS=a-z\nCASE-SENSITIVE=y\n",
         {kErrLexerIdCharsFirst},
         "int 1",
         "00000"},
        {"the identifier keys again after another key are passed over",
         "KEYWORDS=int\nIDCHARS=a-z\nKEYWORDS=x\n",
         {kErrLexerInvalidName},
         "int x",
         "22202"},
        {"an unknown key, and a blank before the equals sign, are passed over",
         "KEYWORDS=int\nKEYWORDS =x\nKEYWORDS=x\n",
         {kErrLexerInvalidName},
         "int x",
         "22202"},
        {"a line that is no entry at all is passed over",
         "KEYWORDS=int\n\x01\xff garbage\nKEYWORDS=x\n",
         {kErrLexerInvalidName},
         "int x",
         "22202"},
        {"damaged lines before the identifier keys are passed over",
         "[t]\nqwerty\nIDCHARS=a-z\nCASE-SENSITIVE=y\nKEYWORDS=int\n",
         {kErrLexerInvalidName},
         "int 1",
         "22203"},
        {"a fifth multi-line comment",
         "MLCOMMENT=(! !)\nMLCOMMENT=(@ @)\nMLCOMMENT=(% %)\nMLCOMMENT=(~ ~)\n"
         "MLCOMMENT=(^ ^)\nKEYWORDS=int\n",
         {kErrLexerTooManyMlComments},
         "int (~",
         "000055"},
        {"a delimiter longer than its field is refused",
         "MLCOMMENT=/*234567890 */\nKEYWORDS=int\n",
         {kErrLexerInvalidMlComment},
         "int /*234567890",
         "000000333333333"},
        {"an identifier multi-line comment",
         "MLCOMMENT=rem end\nKEYWORDS=int\n",
         {kErrLexerIdentifierMlComment},
         "int",
         "000"},
        {"FOLLOWEDBY without a set, and a dangling range",
         "MLCOMMENT=/* */ FOLLOWEDBY\n",
         {kErrLexerInvalidMlComment},
         "/* x",
         "0000"},
        {"a bad style word drops the rest of its line only",
         "STYLES=DQUOTE BOGUS SQUOTE\nKEYWORDS=int\n",
         {kErrLexerInvalidStyle},
         "int \"a\" 'b'",
         "22204440000"},
        {"a bad line comment option defines the comment without it",
         "LINECOMMENT=// BOGUS\nKEYWORDS=int\n",
         {kErrLexerInvalidLineComment},
         "int //x",
         "2220555"},
        {"a sixth column record",
         "LINECOMMENT=a 1 LEADING\nLINECOMMENT=b 1 LEADING\nLINECOMMENT=c 1 LEADING\n"
         "LINECOMMENT=d 1 LEADING\nLINECOMMENT=e 1 LEADING\nLINECOMMENT=f 1 LEADING\n"
         "KEYWORDS=int\n",
         {kErrLexerTooManyCheckfirst},
         "e int",
         "55555"},
        {"a surplus word of the column form is reported, the comment kept",
         "MLCOMMENT=/* 1+ LEADING */ LASTCHAR EXTRA\nKEYWORDS=int\n",
         {kErrLexerInvalidMlComment},
         "int /*",
         "222055"},
        {"a section cut before its identifier keys", "[t]\nIDCHARS=a-z\n",
         {kErrLexerIdCharsFirst}, "int 1", "00000"},
        {"an empty section", "[t]\n[u]\nIDCHARS=a-z\nCASE-SENSITIVE=y\nKEYWORDS=int\n",
         {kErrLexerIdCharsFirst}, "int 1", "00000"},
        {"a section line that lost its bracket defines nothing, and says so",
         "[u\nIDCHARS=a-z\nCASE-SENSITIVE=y\nKEYWORDS=int\n[t]\nIDCHARS=a-z\n"
         "CASE-SENSITIVE=y\nKEYWORDS=int\n",
         {kErrLexerInvalidName}, "int 1", "22203"},
    };
    // The cases share one fixture, so the registry and the recorded calls are emptied for each.
    // Otherwise a section "t" left by the previous case would be reloaded instead of created, and
    // its reports would be counted again.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLexerRegistryForTests();
        hook.calls.clear();
        // A body that begins with "[" brings its own section line and identifier keys, as the
        // cases about damaged or missing ones need; any other body continues the section that
        // kHead opens.
        const std::string text = c.body.starts_with("[") ? c.body : kHead + c.body;
        LexerDefinition* d = Load(text, "t");
        // Loading only registers the section; it is parsed when first used, here by the state pass
        // inside Color. The codes must therefore be read after this call. Color selects the
        // definition twice, and the exact list of codes also shows that the second time reports
        // nothing new.
        const std::vector<ColoredLine> got = Color(d, {c.line});
        EXPECT_EQ(hook.Codes(), c.codes);
        EXPECT_EQ(got[0].colors, c.colors);
    }
}

TEST_F(LexerTest, TheErrorTextNamesFileDefinitionKeyAndValue) {
    Load(std::string(kHead) + "STYLES=DQUOTE nonsense\n", "t");
    SelectLexer(FindLexerByName("t", true));
    ASSERT_EQ(hook.calls.size(), 1u);
    EXPECT_EQ(hook.calls[0], std::string("test.qlx\0-3552 t]STYLES=DQUOTE nonsense\0" "4", 41));
    hook.calls.clear();
    hook.exists = false;  // without the macro nothing is reported
    // The text is loaded again because a definition that has been parsed is not parsed a second
    // time. Without a fresh load the empty call list would prove nothing about the missing macro.
    Load(std::string(kHead) + "STYLES=nonsense\n", "t");
    SelectLexer(FindLexerByName("t", true));
    EXPECT_TRUE(hook.calls.empty());
}

// Each report names the file's line that could not be read (after the zero byte that ends the
// entry), whatever the line ends, and each bad line is reported once.
TEST_F(LexerTest, EachDamagedLineIsReportedOnceWithItsLineNumber) {
    struct LineCase {
        const char* name;
        std::string text;
        std::vector<std::string> lines;  // the line number of each report, in order
    };
    const std::vector<LineCase> cases = {
        {"LF", "; note\n[t]\nIDCHARS=a-z\nCASE-SENSITIVE=y\n\nbroken\nKEYWORDS=a\nBAD=1\n",
         {"6", "8"}},
        {"CR LF", "[t]\r\nIDCHARS=a-z\r\nCASE-SENSITIVE=y\r\n\r\n\r\nbroken\r\n", {"6"}},
        {"a section line without its bracket", "[c]\nIDCHARS=a-z\nCASE-SENSITIVE=y\n[t\n",
         {"4"}},
        {"a second section", "[c]\nIDCHARS=a-z\nCASE-SENSITIVE=y\n[t]\nIDCHARS=a-z\n"
         "CASE-SENSITIVE=y\nSTYLES=NOPE\n",
         {"7"}},
        {"sections cut before their identifier keys (at their section lines)",
         "[x]\n[t]\nIDCHARS=a\n", {"2", "1"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLexerRegistryForTests();
        hook.calls.clear();
        // Loading returns 0 even for damaged text, since the errors come out only when a section
        // is used.
        ASSERT_EQ(LoadLexerText(c.text, "test.qlx"), 0);
        for (const char* name : {"t", "c", "x"}) {
            if (LexerDefinition* d = FindLexerByName(name, false)) {
                SelectLexer(d);
                SelectLexer(d);  // a second use parses nothing again
            }
        }
        std::vector<std::string> lines;
        for (const std::string& call : hook.calls) {
            // The first zero byte ends the file name and the second ends the entry, so the line
            // number is what follows the second. A call without a second zero yields "", which
            // matches no expected number.
            const size_t second = call.find('\0', call.find('\0') + 1);
            lines.push_back(second == std::string::npos ? "" : call.substr(second + 1));
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// Callers may keep a pointer to a definition across a reload: the record stays at its address, its
// keys are replaced rather than merged, and the slot names set meanwhile survive.
TEST_F(LexerTest, ReloadingReusesTheDefinitionReparsesItAndKeepsItsSlots) {
    LexerDefinition* d = Load(std::string(kHead) + "KEYWORDS=old\n", "T");
    EXPECT_EQ(Color(d, {"old new"})[0].colors, "2220000");
    std::strcpy(d->slots[2].name, "kept");
    // kHead + 4 steps over "[t]\n", so this section line takes its place. The blanks inside the
    // brackets are not part of the name, or the lookup below would not find the same record.
    EXPECT_EQ(LoadLexerText(std::string("[  t  ]\n") + (kHead + 4) + "KEYWORDS=new\n", "b.qlx"), 0);
    EXPECT_EQ(FindLexerByName("T", false), d);  // the same record, found without case
    // The pending file is set again although the record was already parsed once; the next use
    // parses the new text and clears it.
    EXPECT_NE(d->pending_file, nullptr);
    EXPECT_EQ(Color(d, {"old new"})[0].colors, "0000222");
    EXPECT_STREQ(d->slots[2].name, "kept");
    EXPECT_EQ(d->pending_file, nullptr);
}

// Giving a character to the symbol scanner must not take it away from identifiers. With the symbol
// word i%, every word starting with "i" reaches that scanner first, yet "if" and "in" still come
// out as keywords (22) and "inx" as plain text (000); only "i%" gets the symbol color 88.
TEST_F(LexerTest, SymbolWordsMoveTheirFirstCharacterToTheSymbolScanner) {
    LexerDefinition* d = Load(std::string(kHead) + "KEYWORDS=if in\nSYMBOL1=<= i%\n", "t");
    SelectLexer(d);
    EXPECT_EQ(d->scanners[uint8_t('<')], ScannerKind::kSymbol);
    EXPECT_EQ(d->scanners[uint8_t('i')], ScannerKind::kSymbol);
    EXPECT_EQ(Color(d, {"if i% in <= inx"})[0].colors, "220880220880000");
}

TEST_F(LexerTest, CharacterSetsReachCode255AndStopAtADanglingDash) {
    // 32 bytes hold 256 bits, one for each character code, so 0xFF is the last code that fits.
    uint8_t set[32] = {};
    // The literal is in two pieces because "a" is a hex digit and would otherwise be read as part
    // of the \xFF escape. The backslash makes the dash a member of the set instead of a range
    // sign.
    ParseCharSet(
        "\xF0-\xFF"
        "a\\-",
        set);
    EXPECT_TRUE(InCharSet(set, 0xFF));
    EXPECT_TRUE(InCharSet(set, 0xF0));
    EXPECT_TRUE(InCharSet(set, '-'));
    uint8_t dangling[32] = {};
    // The dash has no end character, so "b" is taken as the start of an unfinished range and
    // dropped with it; what came before stays in the set.
    ParseCharSet("ab-", dangling);
    EXPECT_TRUE(InCharSet(dangling, 'a'));
    EXPECT_FALSE(InCharSet(dangling, 'b'));
}

TEST(LexerWordList, QuotedWordsHoldBlanksAndEscapesAndAnEmptyWordEnds) {
    const std::string value = "a \"b c\" \"d\\\"e\" f\tg \"\" h";
    size_t at = 0;
    std::vector<std::string> words;
    // PopLexerWord moves `at` past the word it returns. An empty result is also how the end of the
    // value shows, so the quoted empty word stops the loop and "h" is never reached. The tab in
    // f\tg does not separate words; only the blank does.
    for (std::string w = PopLexerWord(value, &at); !w.empty(); w = PopLexerWord(value, &at)) {
        words.push_back(w);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"a", "b c", "d\"e", "f\tg"}));
}

// ---- The shipped definitions ---------------------------------------------------------------

constexpr const char* kShippedFile = "../../macros/norvex.qlx";

TEST_F(LexerTest, EverySectionOfTheShippedFileParsesWithoutError) {
    ASSERT_EQ(LoadLexerFile(kShippedFile), 0);
    for (const char* name :
         {"C", "cpp", "Python", "Shell", "Makefile", "HTML", "JavaScript", "Java", "Reze-R"}) {
        SCOPED_TRACE(name);
        LexerDefinition* d = FindLexerByName(name, true);
        ASSERT_NE(d, nullptr);
        SelectLexer(d);
        // The message is built only when the check fails, so calls[0] is not touched while the
        // list is empty. The calls are not cleared between names: after one section reports an
        // error, the names that follow fail here too.
        EXPECT_TRUE(hook.calls.empty()) << hook.calls[0].substr(hook.calls[0].find('\0') + 1);
        EXPECT_NE(d->words, nullptr);
    }
}

// The two vectors run in parallel, and the test indexes both by the number of lines, so each line
// needs its own color string with one character per byte.
struct Sample {
    const char* lexer;
    std::vector<std::string> lines;
    std::vector<std::string> colors;
};

TEST_F(LexerTest, TheShippedDefinitionsColorTheirLanguages) {
    ASSERT_EQ(LoadLexerFile(kShippedFile), 0);
    const std::vector<Sample> samples = {
        {"C",
         {"#include <a.h>", "int f(void) { /* x", "*/ return 0x1F; }"},
         {"66666666000000", "2220c0222200005555", "55022222203333000"}},
        {"cpp", {"template <class T> // t"}, {"22222222002222200005555"}},
        {"Python",
         {"def f(x): # c", "    s = \"\"\"doc", "end\"\"\" + 'a\\'b'"},
         {"2220c00000555", "00000000444444", "444444000444444"}},
        {"Shell",
         {"cat <<EOF # $#x", "if $x", "EOF", "echo \"$# #\""},
         {"000000000055555", "44444", "000", "00000444444"}},
        // Keywords are whole shell words: not inside a path, an option or a variable.
        {"Shell",
         {"PATH=/usr/local/bin; local x --export $local"},
         {"00000000000000000000022222000000000000000000"}},
        {"Makefile", {"ifeq ($@,x) # c"}, {"222200880000555"}},
        {"Java", {"import java.util.List; int x;"}, {"22222200000000000000000222000"}},
        {"JavaScript", {"let s = 'a' // c"}, {"2220000044405555"}},
        {"HTML",
         {"<p class=\"a\">Text</p>", "<script language=\"JavaScript\">", "var x = 'a'; // c",
          "</script>"},
         {"020000000444000000220",
          "0222222"
          "0"
          "dddddddd"
          "0"
          "444444444444"
          "0",
          "22200000444005555", "022222220"}},
        {"Reze-R",
         {"defmain() /* a /* b */ c */ x :== 1"},
         {"22222220005555555555555555500088803"}},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.lexer);
        const std::vector<ColoredLine> got = Color(FindLexerByName(s.lexer, true), s.lines);
        for (size_t i = 0; i < s.lines.size(); ++i) {
            EXPECT_EQ(got[i].colors, s.colors[i]) << s.lines[i];
        }
    }
}

// ---- Built-in 465 --------------------------------------------------------------------------

class LoadBuiltin : public LexerTest {
  protected:
    // The base fixture is set up first and torn down last. The previous file hooks are kept in
    // old_ and put back in TearDown, so tests that run later do not see the empty ones installed
    // here.
    void SetUp() override {
        LexerTest::SetUp();
        ASSERT_EQ(InitValueMemory(&vm, kStackMaximum), 0);
        vm.hooks.report = [](void*, int32_t code) { return code; };
        vm.hooks.halt = [](void*, int32_t) {};
        old_ = SetLexerFileHooks({});
        InstallLexerFileBuiltin();
    }
    void TearDown() override {
        SetLexerFileHooks(old_);
        DestroyValueMemory(&vm);
        LexerTest::TearDown();
    }
    // The builtin leaves its result in cell 1. The value -99999 stands for a cell that holds no
    // integer, so that it cannot pass for the success code 0.
    int32_t Rc() { return Cell(&vm, 1).type == kCellInt ? Cell(&vm, 1).payload : -99999; }
    ValueMemory vm{};
    LexerFileHooks old_;
};

TEST_F(LoadBuiltin, SetsRcAndRegistersTheSections) {
    ASSERT_EQ(PushZString(&vm, kShippedFile), 0);
    EXPECT_EQ(BuiltinLoadLexerFile(&vm), 0);
    EXPECT_EQ(Rc(), 0);
    EXPECT_NE(FindLexerByName("python", false), nullptr);
    // The path argument must be gone from the stack, or each call of the builtin would leave a
    // value behind.
    EXPECT_EQ(StackDepth(&vm), 0);
    ASSERT_EQ(PushZString(&vm, "/no/such/file.qlx"), 0);
    EXPECT_LT(BuiltinLoadLexerFile(&vm), 0);
    EXPECT_LT(Rc(), 0);
}

// ---- States --------------------------------------------------------------------------------

TEST(LineLexState, EveryCommentStateDecodesToItself) {
    // A state holds the record index above its low three bits and the depth within them: index 2
    // at depth 5 is 2 * 8 + 5 = 21. Depth starts at 1, which keeps 0 free for normal text. The
    // limit of 28 allows record 3 no more than depth 4, as 3 * 8 + 4 = 28.
    for (int32_t index = 0; index < kMaxMlComments; ++index) {
        for (int32_t depth = 1; depth <= MaxCommentDepth(index); ++depth) {
            const uint8_t state = CommentState(index, depth);
            EXPECT_GE(state, 1);
            EXPECT_LE(state, 28) << index << " " << depth;
            EXPECT_EQ(state >> 3, index);
            EXPECT_EQ(state & 7, depth);
        }
    }
}

TEST_F(LexerTest, NestingStopsAtTheDeepestStateEachRecordCanHold) {
    std::string text = kHead;
    // The marks stand in the order in which the pairs are defined below, because a record's index
    // is its place in that order.
    const char marks[] = "!@%~";
    for (const char* pair : {"(! !)", "(@ @)", "(% %)", "(~ ~)"}) {
        text += std::string("MLCOMMENT=") + pair + " NESTING\n";
    }
    LexerDefinition* d = Load(text, "t");
    for (int32_t index = 0; index < kMaxMlComments; ++index) {
        const std::string open = std::string("(") + marks[index];
        std::string line;
        // Seven openings reach the deepest level of each record, since a depth fits in three bits.
        // Where the limit is lower, the surplus openings must leave the state as it is instead of
        // running into another record's states.
        for (int i = 0; i < 7; ++i) line += open + " ";
        const std::vector<int32_t> states = States(d, {line, "x"});
        EXPECT_EQ(states[0], CommentState(index, MaxCommentDepth(index))) << index;
        EXPECT_EQ(states[1], states[0]);
        // Every depth the engine can store continues as the same depth.
        for (int32_t depth = 1; depth <= MaxCommentDepth(index); ++depth) {
            const int32_t state = CommentState(index, depth);
            EXPECT_EQ(States(d, {"x"}, state)[0], state);
            // A closing mark goes down exactly one level: for record 1 at depth 3, state 11, "@)"
            // gives 10, and at depth 1 it gives 0, normal text.
            const std::string close = std::string(1, marks[index]) + ")";
            EXPECT_EQ(States(d, {close}, state)[0],
                      depth == 1 ? 0 : CommentState(index, depth - 1));
        }
    }
}

}  // namespace

}  // namespace engine
