// The beautifier's build of the tokenizer: its language tables, the token kinds behind the
// switches, the copy mark that keeps every byte of the input, and the line-start hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ext/beautify/format_run.h"
#include "ext/beautify/formatter.h"
#include "ext/beautify/languages.h"
#include "ext/beautify/tests/format_text.h"
#include "ext/tokenizer/testing/scanner_testing.h"
#include "ext/tokenizer/tests/lexer_fixtures.h"

namespace beautify {
namespace {

using beautify_test::FormatText;

using tokenizer::testing::StringSource;

struct OwnedLanguage {
    tokenizer::LexerState state{};
    explicit OwnedLanguage(Language language) { EXPECT_EQ(BuildLanguage(language, &state), 0); }
    ~OwnedLanguage() { tokenizer::ReleaseLexerState(&state); }
};

// Scans `text` with every switch on and renders each token as kind[:text]; the copy mark stays
// at the start, so the whole input is still there at the end.
struct Scan {
    std::vector<std::string> tokens;
    std::string kept;  // the text from the mark to the end of input
    int32_t capacity = 0;
};

Scan ScanAll(Language language, const std::string& text, size_t chunk = 0) {
    OwnedLanguage lang(language);
    StringSource source{&text, 0, chunk};
    Formatter f;
    f.language = language;
    f.out.Start(&f.options, OutputSink{}, "\n");  // directive lines are written nowhere
    f.InitParser(0);
    f.BeginInput(&lang.state, &StringSource::Read, &source);
    f.scanner.SetLineEndTokens(true);
    f.scanner.SetBlankTokens(true);
    f.scanner.SetCommentTokens(true);
    Scan scan;
    for (f.Advance(); f.tk != EOF_TLTK; f.Advance()) {
        std::string t = std::to_string(f.tk);
        if (f.tk == ID_TLTK) t += ":" + std::string(f.ScannedText());
        if (f.tk == STRING_TLTK || f.tk == COMMENT_TLTK) t += ":" + std::string(f.TokenText());
        scan.tokens.push_back(t);
    }
    const int64_t mark = f.scanner.CopyMark();
    scan.kept.assign(f.scanner.TextAt(mark), size_t(f.TokenBegin() - mark));
    scan.capacity = ScannerBufferCapacity(f.scanner);
    return scan;
}

using Tokens = std::vector<std::string>;

TEST(TokenizerBuild, LanguagesDifferInTheirSymbolsAndStrings) {
    // "=>" and ":==" are one token in Reze-R, two in C.
    EXPECT_EQ(ScanAll(Language::kRezeR, "=>:==").tokens, (Tokens{"100", "101"}));
    EXPECT_EQ(ScanAll(Language::kC, "=>:==").tokens, (Tokens{"41", "60", "75", "63"}));
    EXPECT_EQ(ScanAll(Language::kRezeR, "a==b").tokens, (Tokens{"0:a", "101", "0:b"}));
    // A backslash in a single-quoted string escapes in C, not in Reze-R.
    EXPECT_EQ(ScanAll(Language::kC, R"('a\' b')").tokens, (Tokens{R"(3:'a\' b')"}));
    EXPECT_EQ(ScanAll(Language::kRezeR, R"('a\' b')").tokens,
              (Tokens{R"(3:'a\')", "7", "0:b", R"(3:')"}));
    EXPECT_EQ(ScanAll(Language::kJava, "x>>>=2").tokens, (Tokens{"0:x", "109", "2"}));
    EXPECT_EQ(ScanAll(Language::kC, "x>>>=2").tokens, (Tokens{"0:x", "48", "62", "2"}));
    EXPECT_EQ(ScanAll(Language::kRezeR, "_menu submenu").tokens, (Tokens{"112", "7", "110"}));
    EXPECT_EQ(ScanAll(Language::kC, "_menu").tokens, (Tokens{"0:_menu"}));
}

TEST(TokenizerBuild, LongIdentifiersKeepTheirFirst79Characters) {
    const std::string name(100, 'q');
    EXPECT_EQ(ScanAll(Language::kC, name + " if").tokens,
              (Tokens{"0:" + name.substr(0, 79), "7", "70"}));
}

TEST(TokenizerBuild, LineEndsBlanksAndCommentsAreTokens) {
    EXPECT_EQ(ScanAll(Language::kC, "a /* b */ // c\r\n  d\r").tokens,
              (Tokens{"0:a", "7", "6:/* b */", "7", "6:// c", "4", "0:d", "4"}));
    // Reze-R block comments nest.
    EXPECT_EQ(ScanAll(Language::kRezeR, "/* a /* b */ c */x").tokens,
              (Tokens{"6:/* a /* b */ c */", "0:x"}));
    // An unclosed comment is a comment token that runs to the end.
    EXPECT_EQ(ScanAll(Language::kC, "a /* open\nmore").tokens,
              (Tokens{"0:a", "7", "6:/* open\nmore"}));
}

TEST(TokenizerBuild, LineEndOfTheInputIsDetected) {
    OwnedLanguage lang(Language::kC);
    const struct {
        std::string text, want;
    } cases[] = {{"a\rb\r", "\r"}, {"a\r\nb", "\r\n"}, {"a\nb", "\n"}, {"ab", "\n"}};
    for (const auto& c : cases) {
        StringSource source{&c.text};
        Formatter f;
        f.BeginInput(&lang.state, &StringSource::Read, &source);
        EXPECT_EQ(f.line_end, c.want);
    }
}

// Stretches read before the copy mark moves make the buffer grow; no byte after the mark is
// lost, whatever the size of the reads.
TEST(TokenizerBuild, TheCopyMarkKeepsEveryByte) {
    const std::string blank_lines(10000, '\n');
    const std::string long_comment = "/*" + std::string(20000, 'c') + "\n*/\nx;\n";
    for (const std::string* text : std::vector<const std::string*>{&blank_lines, &long_comment}) {
        for (size_t chunk : {size_t(0), size_t(1), size_t(7), size_t(4096)}) {
            const Scan scan = ScanAll(Language::kC, *text, chunk);
            EXPECT_EQ(scan.kept, *text) << "chunk " << chunk;
            EXPECT_GT(scan.capacity, int32_t(tokenizer::kCopyingBufferStart));
        }
    }
    EXPECT_EQ(ScanAll(Language::kC, blank_lines).tokens.size(), 10000u);
    // A directive line continued over thousands of lines is written whole.
    std::string continued = "#define M \\\n";
    for (int i = 0; i < 3000; ++i) continued += "   part \\\n";
    continued += "  end\nint y;\n";
    std::string error;
    EXPECT_EQ(FormatText(Language::kC, continued, "", &error), continued);
    EXPECT_EQ(error, "");
}

// A line that starts with "#" after blanks goes to the preprocessor hook, continued lines and
// comments running across lines included; the tokens go on behind it.
TEST(TokenizerBuild, PreprocessorLinesAreReadWhole) {
    EXPECT_EQ(ScanAll(Language::kC, "  # define A \\\n  1 /* x\n */ + 2\nb #c\n#if\n").tokens,
              (Tokens{"0:b", "7", "5", "0:c", "4"}));
    EXPECT_EQ(ScanAll(Language::kC, "#x\n").tokens, Tokens{});
}

}  // namespace
}  // namespace beautify
