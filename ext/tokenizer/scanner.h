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
// The copying build (BeginCopying, used by the source beautifier) differs in four ways, and
// only while it is bound: (1) the input is kept from a copy mark on (and from the start of the
// current token's line), so that the text between the mark and the current token can be copied
// out verbatim and columns measured; the buffer starts at
// kCopyingBufferStart bytes and grows by kCopyingBufferStep while the kept text and a whole line
// would not fit, so it always holds whole lines (a line is never cut where a read ends, which
// would split a token in two); (2) line ends, blank runs and comments can be answered as tokens
// (kLineEndToken, kBlankToken, kCommentToken), each behind a switch; (3) after every line end a
// line-start scan skips the blanks and hands a line that starts with the directive character to
// a hook; (4) the comment styles and NextToken are not used: comments are found by their opener
// entries only. The standard build behaves exactly as described above.
//
// Not re-entrant: a scan uses the bound state in place and keeps its input here. One Scanner
// serves one caller at a time. A Scanner is not copied while it scans.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ext/tokenizer/lexer_state.h"

namespace tokenizer {

// Answers the bytes delivered into destination (at most maximum); 0 or less ends the input.
using ReadCallback = int32_t (*)(void* source, char* destination, int32_t maximum);

constexpr int32_t kInputBufferSize = 8192;
constexpr int32_t kCopyingBufferStart = 4000;
constexpr int32_t kCopyingBufferStep = 4000;
constexpr int32_t kCopyingMinimumRoom = 2001;  // free bytes wanted behind the kept text

// Token kinds the copying build answers behind its switches.
constexpr int kLineEndToken = 4;
constexpr int kCommentToken = 6;
constexpr int kBlankToken = 7;

// Called by the copying build when a line starts (after optional blanks) with the directive
// character; the position is on that character. The hook reads the directive line through its
// line end (or to the end of input) with the raw calls below, then the line-start scan goes on.
using LineStartHook = void (*)(void* context);

struct CopyingBuild {
    uint8_t directive_character = 0;  // 0: no hook
    LineStartHook hook = nullptr;
    void* hook_context = nullptr;
};

struct TokenText {
    int32_t length;  // characters stored, at most the state's max_token_chars
    char text[kTokenTextCapacity];
};

class Scanner {
public:
    // Binds the state and starts an input; answers 1 when the input is empty, else 0.
    int BeginLexing(const LexerState* state, ReadCallback read, void* source);
    // As BeginLexing, for the copying build; the switches start off and no copy mark is set.
    int BeginCopying(const LexerState* state, ReadCallback read, void* source,
                     const CopyingBuild& build);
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

    const TokenText& Text() const { return token_; }
    uint8_t Character() const { return character_; }

    // ---- The copying build ----
    // The switches; each answers its previous value.
    bool SetLineEndTokens(bool on) { return Swap(&line_end_tokens_, on); }
    bool SetBlankTokens(bool on) { return Swap(&blank_tokens_, on); }
    bool SetCommentTokens(bool on) { return Swap(&comment_tokens_, on); }
    // The copy mark, an absolute offset (-1: none). The text from it on stays readable.
    void SetCopyMark(int64_t offset) { copy_mark_ = offset; }
    int64_t CopyMark() const { return copy_mark_; }
    // The kept text at an absolute offset: valid from the copy mark (or the start of the
    // current token's line, whichever is earlier) to the end of the valid text.
    const char* TextAt(int64_t offset) const { return buffer_ + (offset - buffer_offset_); }
    // Where the current token began, the line it began on and that line's start (absolute).
    int64_t TokenBegin() const { return token_begin_; }
    int32_t TokenLine() const { return token_line_; }
    int64_t TokenLineStart() const { return token_line_start_; }
    // The comment opener's extra value of the last comment token: 0 line, n pair n - 1.
    int CommentKind() const { return comment_kind_; }
    // Raw reading for the line-start hook: the byte `ahead` bytes past the position (refilling
    // when the valid text ends before it; -1 at the end of input); stepping over bytes; over a
    // line end (counted); over a block comment of a pair (kCommentEnd, or kEndOfInput when it
    // is not closed).
    int Peek(int32_t ahead);
    void Skip(int32_t count) { position_ += count; }
    void SkipLineEnd();
    int SkipComment(int pair_index) { return SkipBlockComment(pair_index); }
    // The absolute offset where the valid text of the buffer ends.
    int64_t ValidEnd() const { return buffer_offset_ + valid_; }

private:
    // The test-support header (testing/scanner_testing.h) reads the buffer's capacity.
    friend int32_t ScannerBufferCapacity(const Scanner& scanner);
    enum class LineCommentEnd { kLineEnd, kEndOfInput };

    int Begin(const LexerState* state, ReadCallback read, void* source);
    int Refill();
    int RefillCopying();
    // Reads more input behind `total` bytes, growing the buffer when fewer than `room` bytes
    // are free; answers the new total.
    int32_t ReadMore(int32_t total, int32_t room);
    // The copying build's line-start scan, and its comments: the comment token when comment
    // tokens are on, else -1 (scanning goes on behind the comment).
    [[gnu::noinline]] void ScanLineStart();
    int ScanCopyingComment(const KeywordEntry& opener);
    static bool Swap(bool* flag, bool on) {
        bool old = *flag;
        *flag = on;
        return old;
    }
    uint8_t At(int32_t offset = 0) const { return uint8_t(buffer_[position_ + offset]); }
    bool AtBufferEnd() const { return position_ == valid_; }
    // Steps over a line end (LF, CR or CR LF) at the position and counts the line.
    void TakeLineEnd();
    int SkipBlockComment(int pair_index);
    // Skips to behind the next line end (counted, line start behind it).
    LineCommentEnd SkipToLineEnd();
    int ScanIdentifier(int32_t begin);
    // An identifier, or the raw string it prefixes. Out of line: the registers it needs are
    // then saved only for identifiers, not for every token ScanToken answers.
    [[gnu::noinline]] int ScanIdentifierToken(int32_t begin);
    // The tokens ScanToken does not answer itself: true with the token's kind, false when the
    // scan goes on behind what was passed over.
    [[gnu::noinline]] bool ScanOtherToken(int32_t begin, uint8_t c, ScannerKind handler,
                                          int* kind);
    int ScanNumber(int32_t begin);
    int ScanString(int32_t begin, uint8_t quote);
    // After an identifier ending at the position: a raw string when the identifier is a raw
    // string prefix and a well-formed opening follows (kString, the position behind its end);
    // else kIdentifier with the position unmoved.
    int ScanRawString(int32_t begin);
    // True with the token's kind when the symbol answers one; false when the scan goes on
    // behind it (no entry matched and the character is dropped, or a block comment ended).
    bool ScanSymbol(int32_t begin, int* kind);
    bool MatchesHere(const char* text, int32_t length) const;
    // The text at the position byte for byte (no case folding); the zero behind the valid text
    // ends a comparison there.
    bool MatchesExactly(std::string_view text) const;
    int LineCommentFromSymbol();
    void StartToken(int32_t begin);
    void AppendText(const char* from, int32_t count);
    // The token text: the `length` bytes at `begin`, cut to the state's max_token_chars.
    void SetTokenText(int32_t begin, int32_t length);
    // Where the run of blanks (' ' and '\t', the characters LexerInit gives the blank handler)
    // from `from` on ends.
    int32_t BlanksEnd(int32_t from) const;
    // The first position from `from` on whose byte is marked in `stops` (the zero behind the
    // valid text is marked in every stop table).
    int32_t StopAt(const uint8_t* stops, int32_t from) const {
        const char* at = buffer_ + from;
        while (!stops[uint8_t(*at)]) ++at;
        return int32_t(at - buffer_);
    }

    const LexerState* state_ = nullptr;
    ReadCallback read_ = nullptr;
    void* source_ = nullptr;
    bool input_ended_ = false;
    // Set while a line comment opened by a symbol reads the token after it; a second such
    // comment met then only raises `line_comment_again_`, so one loop skips the whole run.
    bool in_symbol_line_comment_ = false;
    bool line_comment_again_ = false;

    char fixed_[kInputBufferSize] = {};
    std::vector<char> growing_;  // the copying build's buffer
    char* buffer_ = fixed_;
    int32_t capacity_ = kInputBufferSize;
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

    // The copying build.
    bool copying_ = false;
    CopyingBuild build_{};
    bool line_end_tokens_ = false;
    bool blank_tokens_ = false;
    bool comment_tokens_ = false;
    bool at_line_start_ = false;
    int64_t copy_mark_ = -1;
    int64_t token_begin_ = 0;
    int32_t token_line_ = 1;
    int64_t token_line_start_ = 0;
    int comment_kind_ = 0;
};

}  // namespace tokenizer
