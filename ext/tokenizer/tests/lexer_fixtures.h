// Language states and a string reader shared by the tokenizer tests and its fuzz target.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "ext/tokenizer/lexer_state.h"
#include "ext/tokenizer/scanner.h"

namespace tokenizer::testing {

// Delivers a string in pieces of at most `chunk` bytes (0: as much as asked).
struct StringSource {
    const std::string* text;
    size_t at = 0;
    size_t chunk = 0;

    static int32_t Read(void* source, char* destination, int32_t maximum) {
        auto* self = static_cast<StringSource*>(source);
        size_t n = std::min(self->text->size() - self->at, size_t(maximum));
        if (self->chunk) n = std::min(n, self->chunk);
        std::memcpy(destination, self->text->data() + self->at, n);
        self->at += n;
        return int32_t(n);
    }
};

// Pascal: case-insensitive words, both quotes with escapes, 0x numbers, nested "(* *)" and
// "{ }" comments, "//" line comments, all three skipped before tokens.
inline int MakePascalState(LexerState* state) {
    static const KeywordRow kRows[] = {
        {"program", 10, kWordEntry}, {"unit", 12, kWordEntry},  {"begin", 62, kWordEntry},
        {"end", 63, kWordEntry},     {"(", 32, kSymbolEntry},   {")", 33, kSymbolEntry},
        {";", 35, kSymbolEntry},     {":", 36, kSymbolEntry},   {".", 42, kSymbolEntry},
        {"=", 43, kSymbolEntry},     {":=", 44, kSymbolEntry},  {"*", 47, kSymbolEntry},
        {"/", 48, kSymbolEntry},     {"<", 49, kSymbolEntry},   {"<>", 53, kSymbolEntry},
    };
    if (LexerInit(state, false, "a-zA-Z_", "0-9")) return 1;
    SetLexerFlags(state, 0x2000433);
    if (AddKeywords(state, kRows, int32_t(std::size(kRows)))) return 1;
    SetCommentStyles(state, kSlashSlashComment | kParenStarComment | kBraceComment);
    if (AddCommentPair(state, "(*", "*)", true) || AddCommentPair(state, "{", "}", true))
        return 1;
    return AddLineComment(state, "//");
}

// C-like: case-sensitive, double-quoted strings with escapes, single-quoted without, "/* */"
// not nesting and "//"; comment styles left to the test.
inline int MakeCState(LexerState* state, uint8_t styles) {
    static const KeywordRow kRows[] = {
        {"if", 70, kWordEntry},   {"else", 76, kWordEntry}, {"=", 41, kSymbolEntry},
        {"==", 63, kSymbolEntry}, {"+", 42, kSymbolEntry},  {"++", 77, kSymbolEntry},
        {"-", 43, kSymbolEntry},  {"/", 94, kSymbolEntry},  {";", 25, kSymbolEntry},
    };
    if (LexerInit(state, true, "a-zA-Z_$", "0-9")) return 1;
    SetLexerFlags(state, 0x2000413);
    if (AddKeywords(state, kRows, int32_t(std::size(kRows)))) return 1;
    SetCommentStyles(state, styles);
    if (AddCommentPair(state, "/*", "*/", false)) return 1;
    return AddLineComment(state, "//");
}

}  // namespace tokenizer::testing
