// Embedded languages: script blocks and server script in HTML pages, the shared slot of
// unknown languages, the slot limit, page directives, and here-documents.
#include "engine/display/coloring/embedded_languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer_fixture.h"

namespace engine {

namespace {

// The page language "h" and the languages its blocks may name. The keywords differ (kw, var, int)
// and none belongs to "h", so a painted keyword shows that the embedded definition colored the
// line. There is no section for VBScript, tcl or awk, and the tests of unknown languages depend on
// that.
std::string Languages() {
    std::string text =
        "[h]\n"
        "IDCHARS=a-zA-Z a-zA-Z0-9\n"
        "CASE-SENSITIVE=n\n"
        "MLCOMMENT=< >\n"
        "MLCKEYWORDS=script /script p % java /java\n"
        "KEYWORDATTRS=script language\n"
        "KEYWORDATTRS=% language\n"
        "KEYWORDATTRS=java type\n"
        "STYLES=HTML\n";
    // Eight languages, one more than the seven slots a page definition can give out.
    for (int n = 1; n <= 8; ++n) {
        text += "[L" + std::to_string(n) +
                "]\nIDCHARS=a-z a-z\nCASE-SENSITIVE=y\nKEYWORDS=kw\nLINECOMMENT=//\n";
    }
    text += "[JavaScript]\nIDCHARS=a-z a-z\nCASE-SENSITIVE=y\nKEYWORDS=var\nLINECOMMENT=//\n";
    text += "[Java]\nIDCHARS=a-z a-z\nCASE-SENSITIVE=y\nKEYWORDS=int\n";
    return text;
}

// The state of a line that starts inside the language of slot n. The field holds n + 1, so that 0
// can mean the page itself: Slot(0) is 1 << kEmbeddedShift. The bits below it carry the inner
// language's own state.
constexpr int32_t Slot(int32_t n) {
    return (n + 1) << kEmbeddedShift;
}

class Embedded : public LexerTest {
  protected:
    void SetUp() override {
        // The base fixture is set up before its Load is used.
        LexerTest::SetUp();
        html = Load(Languages(), "h");
    }
    LexerDefinition* html = nullptr;
};

TEST_F(Embedded, AScriptBlockIsColoredByItsLanguageAndEndsAtItsEndTag) {
    const std::vector<ColoredLine> got =
        Color(html, {"<script language=\"JScript\">", "var x // c", "</script><p>"});
    // Tag name 2, attribute name d, quoted value 4 with both its quotes, and the punctuation
    // plain.
    EXPECT_EQ(got[0].colors,
              "0222222"
              "0"
              "dddddddd"
              "0"
              "444444444"
              "0");
    EXPECT_EQ(got[0].next, Slot(0));
    EXPECT_EQ(got[1].colors, "2220005555");
    EXPECT_EQ(got[1].next, Slot(0));
    EXPECT_EQ(got[2].colors, "022222220020");
    EXPECT_EQ(got[2].next, 0);
    // The tag says JScript, but the slot is kept under the normalised name.
    EXPECT_EQ(GetColorSlotLanguageName(html, Slot(0)), "JavaScript");
    EXPECT_EQ(GetColorSlotLanguageName(html, 0), "");
}

// The page stays in charge, so "var", a keyword only of JavaScript, is plain.
TEST_F(Embedded, AScriptTagWithoutLanguageOpensNothing) {
    const std::vector<ColoredLine> got = Color(html, {"<script>", "var"});
    EXPECT_EQ(got[0].next, 0);
    EXPECT_EQ(got[1].colors, "000");
}

// The end tag is looked for even inside the inner language's comment, and without regard to case
// as "h" asks. The comment is "// c " with its blank, five bytes; the rest is colored as page
// text.
TEST_F(Embedded, ALineCommentInsideScriptEndsAtTheEndTag) {
    const std::vector<ColoredLine> got = Color(html, {"<script language=L1>kw // c </SCRIPT> x"});
    EXPECT_EQ(got[0].colors,
              "0222222"
              "0dddddddd044"
              "0"
              "22"
              "0"
              "55555"
              "022222220"
              "00");
    EXPECT_EQ(got[0].next, 0);
}

// The state after the second line equals the one after the first, although a quote is now open.
// Still the third line starts as string text: the state number alone does not tell, and the line
// before is needed.
TEST_F(Embedded, ATagCarriesOverLineEndsWithAnOpenQuote) {
    const std::vector<ColoredLine> got = Color(html, {"<script", "language=\"L", "2\">", "kw"});
    EXPECT_EQ(got[0].next, CommentState(0, 1));  // inside the tag
    EXPECT_EQ(got[1].colors, "dddddddd044");
    EXPECT_EQ(got[1].next, CommentState(0, 1));
    EXPECT_EQ(got[2].colors, "440");
    EXPECT_EQ(got[3].colors, "00");   // "L\n2" is not a language that exists: no slot
}

TEST_F(Embedded, StatesInsideATagNeedTheLineBefore) {
    const std::vector<int32_t> states = States(html, {"<p", "class=x>"});
    EXPECT_EQ(states[0], CommentState(0, 1));
    BeginLexing(html, nullptr, false);
    EXPECT_TRUE(IsTagState(states[0]));
    EXPECT_TRUE(IsHtmlTagState(states[0]));
    EXPECT_FALSE(IsHtmlTagState(0));
    EXPECT_FALSE(IsHtmlTagState(kStateDoubleQuoted));
    LexerDefinition* c = Load("[c]\nIDCHARS=a-z a-z\nCASE-SENSITIVE=y\nMLCOMMENT=/* */\n", "c");
    BeginLexing(c, nullptr, false);
    // The same number means a tag only under an HTML definition. The answer depends on the
    // definition last given to BeginLexing; here it is an ordinary comment.
    EXPECT_FALSE(IsTagState(CommentState(0, 1)));
}

// "co" is accepted because it begins "code". The refusal of "text" must not stick to the tag name,
// or the later tags would open nothing.
TEST_F(Embedded, AJavaTagOpensJavaUnlessItsTypeSaysOtherwiseForThatTagOnly) {
    const std::vector<ColoredLine> got = Color(
        html, {"<java type=text>", "int", "<java type=co>", "int", "</java>", "<java>", "int"});
    EXPECT_EQ(got[0].next, 0);  // a type that is no prefix of "code" or "print"
    EXPECT_EQ(got[1].colors, "000");
    EXPECT_EQ(got[2].next, Slot(0));
    EXPECT_EQ(got[3].colors, "222");
    EXPECT_EQ(got[4].next, 0);
    EXPECT_EQ(got[5].next, Slot(0));  // the next JAVA tag is marked again
    EXPECT_EQ(got[6].colors, "222");
}

TEST_F(Embedded, BlocksOfOneLanguageShareASlotAndTheEighthLanguageGetsNone) {
    std::vector<std::string> page;
    for (int n = 1; n <= 8; ++n) {
        page.push_back("<script language=L" + std::to_string(n) + ">");
        page.push_back("kw");
        page.push_back("</script>");
    }
    page.push_back("<script language=L1>");
    page.push_back("kw");
    const std::vector<ColoredLine> got = Color(html, page);
    for (int n = 0; n < 7; ++n) {
        EXPECT_EQ(got[size_t(3 * n)].next, Slot(n)) << n;
        EXPECT_EQ(got[size_t(3 * n + 1)].colors, "22") << n;
    }
    // A closed block does not give its slot back, so all seven are taken here. The page's own
    // rules go on, and "kw" is plain.
    EXPECT_EQ(got[21].next, 0);  // the eighth language
    EXPECT_EQ(got[22].colors, "00");
    EXPECT_EQ(got[24].next, Slot(0));  // L1 again: its own slot
    EXPECT_EQ(got[25].colors, "22");
}

// Neither tcl nor awk has a definition, so both get the one slot whose text is painted as a string
// throughout. Its stored name starts with a \1 byte, which GetColorSlotLanguageName leaves out.
TEST_F(Embedded, UnknownLanguagesShareTheStringSlot) {
    const std::vector<ColoredLine> got =
        Color(html, {"<script language=tcl>", "set x", "</script>", "<script language=awk>"});
    EXPECT_EQ(got[0].next, Slot(0));
    EXPECT_STREQ(html->slots[0].name, "\1String");
    EXPECT_EQ(GetColorSlotLanguageName(html, Slot(0)), "String");
    EXPECT_EQ(got[1].colors, "44444");
    // The string state is in the tail as well, so the space past the line end is painted like the
    // text.
    EXPECT_EQ(got[1].tail, Slot(0) | kStateDoubleQuoted);
    EXPECT_EQ(got[2].next, 0);
    EXPECT_EQ(got[3].next, Slot(0));
}

// This takes two passes: the first computes the line states and reports the directive's language
// through `server`, the second colors with that language handed to BeginLexing.
TEST_F(Embedded, ServerScriptTakesThePageDirectivesLanguage) {
    const std::vector<std::string> page = {"<%@ page language=\"L3\" %>", "<%", "kw", "%> x"};
    LexerDefinition* server = nullptr;
    BeginLexing(html, nullptr, false);
    std::vector<int32_t> states;
    int32_t state = 0;
    for (const std::string& line : page) {
        // Each result is the start state of the next line, and `server` is handed on from call to
        // call.
        state = ComputeLineEndState(line.data(), int32_t(line.size()), state, &server);
        states.push_back(state);
    }
    ASSERT_NE(server, nullptr);
    EXPECT_STREQ(server->name, "L3");
    EXPECT_EQ(states, (std::vector<int32_t>{0, Slot(0), Slot(0), 0}));
    BeginLexing(html, server, true);
    std::vector<uint8_t> colors(2);
    ColorLine("kw", 2, colors.data(), Slot(0));
    // BeginLexing was given true here and not false as elsewhere in these tests, so keyword slot 2
    // comes out as 37.
    EXPECT_EQ(colors[0], 2 + 35);   // the embedded map
}

TEST_F(Embedded, ServerScriptWithoutADirectiveIsVbscript) {
    const std::vector<ColoredLine> got = Color(html, {"<%", "x = 1"});
    EXPECT_EQ(got[0].next, Slot(0));
    EXPECT_STREQ(html->slots[0].name, "\1String");  // no definition named vbscript here
    EXPECT_EQ(got[1].colors, "44444");
}

// A version number or further words after the name are dropped, but "JavaScriptX" is another name
// and stays whole, as does a name without an alias.
TEST(LanguageNames, NormalisedAsScriptsNameThem) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"JScript", "JavaScript"},
        {"jscript extra", "JavaScript"},
        {"PerlScript", "Perl"},
        {"JavaScript1.2", "JavaScript"},
        {"JavaScript 1.5", "JavaScript"},
        {"c", "cpp"},
        {"C++", "cpp"},
        {"VBScript", "VBScript"},
        {"JavaScriptX", "JavaScriptX"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeLanguageName(in), out) << in;
}

const char* const kShell =
    "[sh]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=y\nKEYWORDS=cat\n"
    "STYLES=DQUOTE HEREDOCUMENT\n";

TEST_F(LexerTest, AHereDocumentRunsToItsTerminatorLine) {
    LexerDefinition* d = Load(kShell, "sh");
    // The terminator is END without its quotes. The keyword and the lone quote in the body have no
    // effect: all five bytes get the string slot.
    const std::vector<ColoredLine> got = Color(d, {"cat <<-'END' x", "cat \"", "  END", "cat"});
    EXPECT_EQ(got[0].next, Slot(0));
    EXPECT_EQ(got[1].colors, "44444");   // the body is text of the plain definition
    EXPECT_EQ(got[1].next, Slot(0));
    EXPECT_EQ(got[2].colors, "00000");
    EXPECT_EQ(got[2].next, 0);  // an indented terminator ends it
    EXPECT_EQ(got[3].colors, "222");
}

// The first group must open nothing: a shift inside $((...)), a << within a string, and one right
// after $$. The second group shows that text may follow the terminator name and a blank may
// precede it. All four use the name EOF and so share slot 0.
TEST_F(LexerTest, HereDocumentsNeedTheirContext) {
    LexerDefinition* d = Load(kShell, "sh");
    const std::vector<std::string> no_heredoc = {"x=$((1<<2))", "a \"<<EOF\"", "echo $$<<EOF"};
    for (const std::string& line : no_heredoc) EXPECT_EQ(States(d, {line})[0], 0) << line;
    for (const std::string line : {"cat <<EOF", "<<EOF cat", "(x) | y <<EOF", "a; b<< EOF"}) {
        EXPECT_EQ(States(d, {line})[0], Slot(0)) << line;
    }
}

// With PERL the indented EOF is still body text, and only the one at the line start ends it.
TEST_F(LexerTest, AnIndentedTerminatorDoesNotEndAPerlHereDocument) {
    LexerDefinition* d = Load(
        "[pl]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=y\nKEYWORDS=print format\n"
        "STYLES=DQUOTE HEREDOCUMENT PERL\n",
        "pl");
    EXPECT_EQ(States(d, {"print <<EOF;", "  EOF", "EOF"}),
              (std::vector<int32_t>{Slot(0), Slot(0), 0}));
    // A format is handled in the same way, ended by a line with a single dot, and the << in its
    // picture line opens nothing. It gets slot 1 because slot 0 of this definition already belongs
    // to EOF.
    EXPECT_EQ(States(d, {"format STDOUT =", "@<<< x", ".", "print"}),
              (std::vector<int32_t>{Slot(1), Slot(1), 0, 0}));
}

}  // namespace

}  // namespace engine
