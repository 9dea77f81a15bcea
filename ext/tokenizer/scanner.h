// Scanner: splits the text that a read callback delivers into tokens of the LexerState bound
// to it (lexer_state.h).
//
// Input arrives in one buffer of kInputBufferSize bytes: at most kInputBufferSize - 1 bytes of
// text, cut after the last line end read, and a terminating zero. The bytes after that line end
// are carried to the next read, so a scanner never meets a line split across two reads unless
// one line is longer than the buffer. The zero behind the valid text (`valid_`) is the
// end-of-buffer mark; a NUL inside the text is an ordinary character.
//
// Offsets: `buffer_offset_` is the absolute offset that buffer_[0] stands for; it advances by
// the valid length at each refill, so CurrentOffset() counts every byte consumed.
//
// Not re-entrant: a scan uses the bound state in place and keeps its input here. One Scanner
// serves one caller at a time.
#pragma once

#include <cstdint>

#include "ext/tokenizer/lexer_state.h"

namespace tokenizer {

// Answers the bytes delivered into destination (at most maximum); 0 or less ends the input.
using ReadCallback = int32_t (*)(void* source, char* destination, int32_t maximum);

constexpr int32_t kInputBufferSize = 8192;

struct TokenText {
    int32_t length;  // characters stored, at most the state's max_token_chars
    char text[kTokenTextCapacity];
};

class Scanner {
public:
    // Binds the state and starts an input; answers 1 when the input is empty, else 0.
    int BeginLexing(const LexerState* state, ReadCallback read, void* source);
    // The token starting at the current character; answers its kind.
    int ScanToken();
    // Skips blanks, line ends and the enabled comment styles, then ScanToken.
    int NextToken();

    // The absolute offset that the start of the current buffer stands for.
    void SetPosition(int64_t offset) { buffer_offset_ = offset; }
    int64_t CurrentOffset() const { return buffer_offset_ + position_; }
    // Where the last identifier, number or string began (exact even when its text was cut).
    int64_t TokenStartOffset() const { return token_start_; }

    int32_t LineNumber() const { return line_number_; }
    void SetLineNumber(int32_t line) { line_number_ = line; }
    int64_t LineStartOffset() const { return buffer_offset_ + line_start_; }
    // Makes the current position the start of the current line.
    void MarkLineStart() { line_start_ = position_; }

    const TokenText& Text() const { return token_; }
    uint8_t Character() const { return character_; }

private:
    enum class LineCommentEnd { kLineEnd, kEndOfInput };

    int Refill();
    uint8_t At(int32_t offset = 0) const { return uint8_t(buffer_[position_ + offset]); }
    bool AtBufferEnd() const { return position_ == valid_; }
    // Steps over a line end (LF, CR or CR LF) at the position and counts the line.
    void TakeLineEnd();
    int SkipBlockComment(int pair_index);
    // Skips to behind the next line end (counted, line start behind it).
    LineCommentEnd SkipToLineEnd();
    int ScanIdentifier(int32_t begin);
    int ScanNumber(int32_t begin);
    int ScanString(int32_t begin, uint8_t quote);
    // True with the token's kind when the symbol answers one; false when the scan goes on
    // behind it (no entry matched and the character is dropped, or a block comment ended).
    bool ScanSymbol(int32_t begin, int* kind);
    bool MatchesHere(const char* text, int32_t length) const;
    int LineCommentFromSymbol();
    void StartToken(int32_t begin);
    void AppendText(const char* from, int32_t count);

    const LexerState* state_ = nullptr;
    ReadCallback read_ = nullptr;
    void* source_ = nullptr;
    bool input_ended_ = false;
    // Set while a line comment opened by a symbol reads the token after it; a second such
    // comment met then only raises `line_comment_again_`, so one loop skips the whole run.
    bool in_symbol_line_comment_ = false;
    bool line_comment_again_ = false;

    char buffer_[kInputBufferSize] = {};
    int32_t position_ = 0;
    int32_t line_start_ = 0;
    int32_t valid_ = 0;
    int32_t carried_ = 0;
    char replaced_ = 0;  // the byte that the zero at buffer_[valid_] stands in for
    int32_t line_number_ = 1;
    int64_t buffer_offset_ = 0;
    int64_t token_start_ = 0;

    TokenText token_ = {};
    uint8_t character_ = 0;
};

}  // namespace tokenizer
