#include "ext/tokenizer/scanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ext/tokenizer/lexer_state.h"
#include "lexer_fixtures.h"

namespace tokenizer {
namespace {

using testing::MakeCState;
using testing::MakePascalState;
using testing::StringSource;

// A language state released at the end of the test.
struct OwnedState {
    LexerState state{};
    ~OwnedState() { ReleaseLexerState(&state); }
};

// Scans the whole input the way the parsers do (NextToken first, then ScanToken) and renders
// each token as kind[:text]@line: "id", "num", "str" with their text, "ch" with the character,
// "k<n>" for keyword kinds, "eof" last.
std::string Render(Scanner& scanner, int kind) {
    std::string out;
    switch (kind) {
    case kIdentifier: out = "id:" + std::string(scanner.Text().text); break;
    case kNumber: out = "num:" + std::string(scanner.Text().text); break;
    case kString: out = "str:" + std::string(scanner.Text().text); break;
    case kOtherCharacter: out = "ch:" + std::string(1, char(scanner.Character())); break;
    case kEndOfInput: out = "eof"; break;
    default: out = "k" + std::to_string(kind); break;
    }
    return out + "@" + std::to_string(scanner.LineNumber());
}

std::string ScanAll(const LexerState& state, const std::string& input, size_t chunk = 0) {
    auto scanner = std::make_unique<Scanner>();
    StringSource source{&input, 0, chunk};
    if (scanner->BeginLexing(&state, &StringSource::Read, &source)) return "empty";
    std::string out;
    int kind = scanner->NextToken();
    for (int steps = 0; steps < 100000; ++steps) {
        out += (out.empty() ? "" : " ") + Render(*scanner, kind);
        if (kind == kEndOfInput) break;
        kind = scanner->ScanToken();
    }
    return out;
}

struct Case {
    const char* input;
    const char* expected;
};

TEST(ScannerTest, PascalTokensKeywordsCommentsStringsAndLines) {
    OwnedState pascal;
    ASSERT_EQ(MakePascalState(&pascal.state), 0);
    const Case cases[] = {
        // identifiers and words, case folded for the keyword look-up only
        {"Begin BEGIN begin beginx", "k62@1 k62@1 k62@1 id:beginx@1 eof@1"},
        {"_a1 x_Y", "id:_a1@1 id:x_Y@1 eof@1"},
        // symbols: the longest entry wins; a character without entries is kind 5
        {"a:=b:c<>d<e", "id:a@1 k44@1 id:b@1 k36@1 id:c@1 k53@1 id:d@1 k49@1 id:e@1 eof@1"},
        {"?!", "ch:?@1 ch:!@1 eof@1"},
        // numbers
        {"0x1F 12AB 1..10", "num:0x1F@1 num:12AB@1 num:1..10@1 eof@1"},
        {"1E+5+2 1e-3-", "num:1E+5@1 ch:+@1 num:2@1 num:1e-3@1 ch:-@1 eof@1"},
        // strings of both quotes, with escapes and an unterminated one
        {"'it''s' \"a\\\"b\"", "str:'it'@1 str:'s'@1 str:\"a\\\"b\"@1 eof@1"},
        {"'open\nx", "str:'open@1 id:x@2 eof@2"},
        // a continued string goes on behind the read that ended at its line end
        {"'a\\\nb' z", "str:'a\\\nb'@2 id:z@2 eof@2"},
        // comments: nested braces and paren-star, line comments, through a symbol too
        {"a { x { y } z } b", "id:a@1 id:b@1 eof@1"},
        {"a (* x (* y *) *) b", "id:a@1 id:b@1 eof@1"},
        {"a // rest\nb", "id:a@1 id:b@2 eof@2"},
        {"a;// one\n// two\n  // three\nb", "id:a@1 k35@1 id:b@4 eof@4"},
        {"a{\n\n}b", "id:a@1 id:b@3 eof@3"},
        {"a { never closed\n", "id:a@1 eof@2"},
        // line ends of all three forms
        {"a\r\nb\rc\nd", "id:a@1 id:b@2 id:c@3 id:d@4 eof@4"},
        {"x\nlast line", "id:x@1 id:last@2 id:line@2 eof@2"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanAll(pascal.state, c.input), c.expected) << c.input;
}

TEST(ScannerTest, CaseSensitiveStateWithCommentStyles) {
    OwnedState c_like;
    ASSERT_EQ(MakeCState(&c_like.state, kSlashStarComment | kSlashSlashComment), 0);
    const Case cases[] = {
        {"if If else", "k70@1 id:If@1 k76@1 eof@1"},
        {"a==b=c+++d", "id:a@1 k63@1 id:b@1 k41@1 id:c@1 k77@1 k42@1 id:d@1 eof@1"},
        // an unnested pair ends at its first end delimiter
        {"a /* x /* y */ b */", "id:a@1 id:b@1 ch:*@1 k94@1 eof@1"},
        // no escapes in single quotes here; the backslash still continues a line
        {"'a\\'b' \"c\\\"d\"", "str:'a\\'@1 id:b@1 str:' \"c\\\"d\"@1 eof@1"},
        {"\"ab\\\n\" x", "str:\"ab\\\n\"@2 id:x@2 eof@2"},
        // a hexadecimal number takes either case of its prefix, and no exponent sign
        {"$x 0x1F 0X1F", "id:$x@1 num:0x1F@1 num:0X1F@1 eof@1"},
        {"0X1E+5 0x1e-5", "num:0X1E@1 k42@1 num:5@1 num:0x1e@1 k43@1 num:5@1 eof@1"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanAll(c_like.state, c.input), c.expected) << c.input;
}

// Without comment styles, comments are found by their opener symbols only: a run of line
// comments is skipped in one go, and a block comment is followed by the next token.
TEST(ScannerTest, CommentsOpenedBySymbols) {
    OwnedState c_like;
    ASSERT_EQ(MakeCState(&c_like.state, 0), 0);
    const Case cases[] = {
        {"a// one\n// two\n  // three\nb/c", "id:a@1 id:b@4 k94@4 id:c@4 eof@4"},
        {"// only comments\n//\n", "eof@3"},
        {"/* x\n */ y", "id:y@2 eof@2"},
        {"a/* never closed", "id:a@1 eof@1"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanAll(c_like.state, c.input), c.expected) << c.input;
}

TEST(ScannerTest, EscapeBeforeLineEndWithoutContinuationEndsTheString) {
    OwnedState c_like;
    ASSERT_EQ(MakeCState(&c_like.state, 0), 0);
    SetLexerFlags(&c_like.state, kDoubleQuoteStrings | kDoubleQuoteEscapes);
    EXPECT_EQ(ScanAll(c_like.state, "\"ab\\\ncd"), "str:\"ab\\@1 id:cd@2 eof@2");
    // a hexadecimal prefix needs its option; without it 0x1F is a number and an identifier
    EXPECT_EQ(ScanAll(c_like.state, "0x1F"), "num:0@1 id:x1F@1 eof@1");
}

// With raw strings on, a prefix, '"', a delimiter and '(' open a string that ends only at ')',
// the delimiter and '"', over line ends, quotes and backslashes, whatever the reads' sizes;
// anything else after the prefix is an identifier and an ordinary string.
TEST(ScannerTest, RawStringsRunToTheirClosingDelimiter) {
    OwnedState c_like;
    ASSERT_EQ(MakeCState(&c_like.state, kSlashSlashComment), 0);
    SetLexerFlags(&c_like.state, 0x2000413 | kRawStrings);
    const Case cases[] = {
        {"R\"(a { } \" \\ b)\" x", "str:R\"(a { } \" \\ b)\"@1 id:x@1 eof@1"},
        {"u8R\"xy(one\n  )\" two\r\n)xy\";", "str:u8R\"xy(one\n  )\" two\r\n)xy\"@3 k25@3 eof@3"},
        {"LR\"(\n// no comment\n)\"", "str:LR\"(\n// no comment\n)\"@3 eof@3"},
        {"R\"12345678901234567(x)12345678901234567\"",
         "id:R@1 str:\"12345678901234567(x)12345678901234567\"@1 eof@1"},
        {"R\"a b(x)a b\"", "id:R@1 str:\"a b(x)a b\"@1 eof@1"},
        {"Rx\"(a)\"", "id:Rx@1 str:\"(a)\"@1 eof@1"},
        {"R\"(never closed\nstill", "str:R\"(never closed\nstill@2 eof@2"},
    };
    // A string is shown by its span in the input: a raw string's lines are not all kept in the
    // token text.
    for (const Case& c : cases) {
        const std::string input = c.input;
        auto scanner = std::make_unique<Scanner>();
        StringSource source{&input};
        ASSERT_EQ(scanner->BeginLexing(&c_like.state, &StringSource::Read, &source), 0);
        std::string out;
        for (int kind = scanner->NextToken();; kind = scanner->ScanToken()) {
            std::string token = Render(*scanner, kind);
            if (kind == kString) {
                const int64_t start = scanner->TokenStartOffset();
                token =
                    "str:" + input.substr(size_t(start), size_t(scanner->CurrentOffset() - start)) +
                    "@" + std::to_string(scanner->LineNumber());
            }
            out += (out.empty() ? "" : " ") + token;
            if (kind == kEndOfInput) break;
        }
        EXPECT_EQ(out, c.expected) << c.input;
    }
    // Without the option the prefix is an identifier before an ordinary string.
    SetLexerFlags(&c_like.state, 0x2000413);
    EXPECT_EQ(ScanAll(c_like.state, "R\"(a)\""), "id:R@1 str:\"(a)\"@1 eof@1");
}

TEST(ScannerTest, LineCommentStylesBeforeATokenOnly) {
    OwnedState state;
    ASSERT_EQ(LexerInit(&state.state, false, "a-z", "0-9"), 0);
    SetCommentStyles(&state.state,
                     kDashDashComment | kHashComment | kSemicolonComment | kColumnEightStar);
    const Case cases[] = {
        {"a\n-- x\n# y\n; z\nb", "id:a@1 id:b@5 eof@5"},
        {"a\n       * star comment\nb", "id:a@1 id:b@3 eof@3"},
        {"a\n      * not column eight\n", "id:a@1 ch:*@2 id:not@2 id:column@2 id:eight@2 eof@3"},
        // after a token the forms are plain characters
        {"a -- b", "id:a@1 ch:-@1 ch:-@1 id:b@1 eof@1"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanAll(state.state, c.input), c.expected) << c.input;
}

TEST(ScannerTest, SymbolWithoutAMatchingEntryIsDropped) {
    OwnedState state;
    ASSERT_EQ(LexerInit(&state.state, true, "a-z", "0-9"), 0);
    ASSERT_EQ(AddKeyword(&state.state, ":=", 44, kSymbolEntry, 0), 0);
    EXPECT_EQ(ScanAll(state.state, "a:b:=c"), "id:a@1 id:b@1 k44@1 id:c@1 eof@1");
}

TEST(ScannerTest, RangeStringsWithEscapes) {
    OwnedState state;
    ASSERT_EQ(LexerInit(&state.state, true, "a-c\\-\\\\", ""), 0);
    EXPECT_EQ(ScanAll(state.state, "ab-\\c d"), "id:ab-\\c@1 ch:d@1 eof@1");
}

TEST(ScannerTest, ConfigurationRefusals) {
    OwnedState state;
    ASSERT_EQ(LexerInit(&state.state, false, "a-zA-Z_", "0-9"), 0);
    EXPECT_EQ(AddCommentPair(&state.state, "rem", "x", false), 1);  // identifier start
    EXPECT_EQ(AddCommentPair(&state.state, "<", "x", false), 1);    // identifier end
    EXPECT_EQ(AddKeyword(&state.state, "", 3, kWordEntry, 0), 1);
    EXPECT_EQ(AddCommentPair(&state.state, "(*", "*)", true), 0);
    EXPECT_EQ(AddCommentPair(&state.state, "{", "}", true), 0);
    EXPECT_EQ(AddCommentPair(&state.state, "<", ">", false), 1);  // a third pair
    EXPECT_EQ(state.state.pair_count, 2);
}

TEST(ScannerTest, EmptyOrFailingInputEndsAtOnce) {
    OwnedState pascal;
    ASSERT_EQ(MakePascalState(&pascal.state), 0);
    auto scanner = std::make_unique<Scanner>();
    std::string empty;
    StringSource source{&empty};
    EXPECT_EQ(scanner->BeginLexing(&pascal.state, &StringSource::Read, &source), 1);
    EXPECT_EQ(scanner->ScanToken(), kEndOfInput);
    auto failing = [](void*, char*, int32_t) -> int32_t { return -5; };
    EXPECT_EQ(scanner->BeginLexing(&pascal.state, failing, nullptr), 1);
    EXPECT_EQ(scanner->NextToken(), kEndOfInput);
    EXPECT_EQ(scanner->NextToken(), kEndOfInput);
}

TEST(ScannerTest, LongIdentifierKeepsItsHeadAndItsWholeSpan) {
    OwnedState pascal;
    ASSERT_EQ(MakePascalState(&pascal.state), 0);
    std::string input = " " + std::string(2000, 'q') + " begin";
    auto scanner = std::make_unique<Scanner>();
    StringSource source{&input};
    ASSERT_EQ(scanner->BeginLexing(&pascal.state, &StringSource::Read, &source), 0);
    ASSERT_EQ(scanner->NextToken(), kIdentifier);
    EXPECT_EQ(scanner->Text().length, 1023);
    EXPECT_EQ(scanner->TokenStartOffset(), 1);
    EXPECT_EQ(scanner->CurrentOffset(), 2001);
    EXPECT_EQ(scanner->ScanToken(), 62);
}

TEST(ScannerTest, LineLongerThanTheBufferSplitsTheTokenStandingThere) {
    OwnedState pascal;
    ASSERT_EQ(MakePascalState(&pascal.state), 0);
    std::string input = std::string(8190, ' ') + "abc\nd";
    auto scanner = std::make_unique<Scanner>();
    StringSource source{&input};
    ASSERT_EQ(scanner->BeginLexing(&pascal.state, &StringSource::Read, &source), 0);
    ASSERT_EQ(scanner->NextToken(), kIdentifier);
    EXPECT_STREQ(scanner->Text().text, "a");
    ASSERT_EQ(scanner->ScanToken(), kIdentifier);
    EXPECT_STREQ(scanner->Text().text, "bc");
    EXPECT_EQ(scanner->TokenStartOffset(), 8191);
    ASSERT_EQ(scanner->ScanToken(), kIdentifier);
    EXPECT_EQ(scanner->LineNumber(), 2);
    EXPECT_EQ(scanner->ScanToken(), kEndOfInput);
}

TEST(ScannerTest, SetPositionRebasesOffsets) {
    OwnedState pascal;
    ASSERT_EQ(MakePascalState(&pascal.state), 0);
    std::string input = "ab cd";
    auto scanner = std::make_unique<Scanner>();
    StringSource source{&input};
    ASSERT_EQ(scanner->BeginLexing(&pascal.state, &StringSource::Read, &source), 0);
    scanner->SetPosition(100);
    ASSERT_EQ(scanner->NextToken(), kIdentifier);
    ASSERT_EQ(scanner->ScanToken(), kIdentifier);
    EXPECT_EQ(scanner->TokenStartOffset(), 103);
    EXPECT_EQ(scanner->CurrentOffset(), 105);
}

// Random texts over the characters that matter: every identifier, number and string token's
// text is the input at its span, offsets never go back, and at the end every byte is consumed
// and every line end counted. Lines stay far shorter than the buffer; the reader delivers
// everything asked, as a file does.
TEST(ScannerTest, RandomTextsTokenSpansMatchTheInput) {
    OwnedState pascal;
    ASSERT_EQ(MakePascalState(&pascal.state), 0);
    OwnedState c_like;
    ASSERT_EQ(MakeCState(&c_like.state, kSlashStarComment | kSlashSlashComment), 0);
    const std::vector<std::string> pieces = {
        "a",  "Zq", "begin", "9",  "0x", "e",  "+",  ".",  " ",  "\t", "\n",
        "\r", "\r\n", "'",   "\"", "\\", "{",  "}",  "(*", "*)", "//", "/*",
        "*/", ":=", ";",     "?",  std::string(1, '\0')};
    std::mt19937 rng(58);
    auto scanner = std::make_unique<Scanner>();
    for (int round = 0; round < 400; ++round) {
        std::string input;
        const int count = int(rng() % 3000);
        for (int i = 0; i < count; ++i) input += pieces[rng() % pieces.size()];
        const LexerState& state = round % 2 ? pascal.state : c_like.state;
        StringSource source{&input};
        if (scanner->BeginLexing(&state, &StringSource::Read, &source)) {
            EXPECT_TRUE(input.empty());
            continue;
        }
        int64_t last = 0;
        int kind = scanner->NextToken();
        for (size_t steps = 0; kind != kEndOfInput; ++steps) {
            ASSERT_LT(steps, input.size() + 1) << "no progress";
            ASSERT_GE(scanner->CurrentOffset(), last);
            last = scanner->CurrentOffset();
            if (kind == kIdentifier || kind == kNumber || kind == kString) {
                const int64_t start = scanner->TokenStartOffset();
                ASSERT_EQ(input.substr(size_t(start), size_t(last - start)),
                          std::string(scanner->Text().text, size_t(scanner->Text().length)));
            }
            kind = scanner->ScanToken();
        }
        EXPECT_EQ(scanner->CurrentOffset(), int64_t(input.size()));
        int32_t lines = 1;
        for (size_t i = 0; i < input.size(); ++i)
            if (input[i] == '\n' || (input[i] == '\r' && (i + 1 == input.size() || input[i + 1] != '\n')))
                ++lines;
        EXPECT_EQ(scanner->LineNumber(), lines) << round;
    }
}

}  // namespace
}  // namespace tokenizer
