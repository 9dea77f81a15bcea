#include "ext/tokenizer/scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tokenizer {
namespace {

bool IsLineEnd(uint8_t c) { return c == '\n' || c == '\r'; }

bool IsHexDigit(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

#if !defined(__SSE2__)
// The high bit of each byte of a word that is not zero, and no other bit.
uint64_t NonZeroBytes(uint64_t word) {
    constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7F;
    return (((word & kLows) + kLows) | word) & ~kLows;
}
#endif

}  // namespace

// Blank runs (indentation above all) are looked at 16 bytes at a time (8 without SSE2) while
// that many bytes can be read inside the buffer: the zero behind the valid text ends a run at
// the latest, and the bytes behind it are read but never used.
int32_t Scanner::BlanksEnd(int32_t from) const {
    int32_t at = from;
#if defined(__SSE2__)
    const __m128i spaces = _mm_set1_epi8(' ');
    const __m128i tabs = _mm_set1_epi8('\t');
    for (; at + 16 <= capacity_; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer_ + at));
        const auto blanks = uint32_t(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, spaces), _mm_cmpeq_epi8(bytes, tabs))));
        if (blanks != 0xFFFF) return at + std::countr_one(blanks);
    }
#else
    constexpr uint64_t kOnes = 0x0101010101010101;
    if constexpr (std::endian::native == std::endian::little) {
        for (; at + 8 <= capacity_; at += 8) {
            uint64_t word;
            std::memcpy(&word, buffer_ + at, sizeof word);
            const uint64_t others =
                NonZeroBytes(word ^ (kOnes * ' ')) & NonZeroBytes(word ^ (kOnes * '\t'));
            if (others != 0) return at + std::countr_zero(others) / 8;
        }
    }
#endif
    while (buffer_[at] == ' ' || buffer_[at] == '\t') ++at;
    return at;
}

// Inlined into the scanners that step over line ends: most of them are in per-token paths.
inline void Scanner::TakeLineEnd() {
    uint8_t c = At();
    ++position_;
    if (c == '\r' && At() == '\n') ++position_;
    ++line_number_;
    if (copying_) line_start_ = position_;
}

int Scanner::BeginLexing(const LexerState* state, ReadCallback read, void* source) {
    copying_ = false;
    buffer_ = fixed_;
    capacity_ = kInputBufferSize;
    return Begin(state, read, source);
}

int Scanner::BeginCopying(const LexerState* state, ReadCallback read, void* source,
                          const CopyingBuild& build) {
    copying_ = true;
    build_ = build;
    line_end_tokens_ = blank_tokens_ = comment_tokens_ = false;
    at_line_start_ = true;  // the first line starts like any other
    copy_mark_ = -1;
    token_begin_ = token_line_start_ = 0;
    token_line_ = 1;
    comment_kind_ = 0;
    growing_.assign(size_t(kCopyingBufferStart), 0);
    buffer_ = growing_.data();
    capacity_ = kCopyingBufferStart;
    return Begin(state, read, source);
}

int Scanner::Begin(const LexerState* state, ReadCallback read, void* source) {
    state_ = state;
    read_ = read;
    source_ = source;
    input_ended_ = false;
    in_symbol_line_comment_ = line_comment_again_ = false;
    position_ = line_start_ = valid_ = carried_ = 0;
    replaced_ = 0;
    buffer_[0] = 0;
    line_number_ = 1;
    buffer_offset_ = token_start_ = 0;
    token_.length = 0;
    token_.text[0] = 0;
    character_ = 0;
    return Refill();
}

// Refill keeps the invariant that the buffer holds whole lines: the valid text ends after the
// last line end read (or is everything read when no line end is there), the rest is carried.
// A CR that is the last byte of a full buffer is carried too, as its LF may follow.
int Scanner::Refill() {
    if (copying_) return RefillCopying();
    buffer_offset_ += valid_;
    buffer_[valid_] = replaced_;
    std::memmove(buffer_, buffer_ + valid_, size_t(carried_));
    int32_t total = carried_;
    const int32_t room = kInputBufferSize - 1 - carried_;
    if (!input_ended_ && room > 0) {
        int32_t got = read_ ? read_(source_, buffer_ + carried_, room) : 0;
        if (got <= 0)
            input_ended_ = true;  // a failing reader ends the input like an empty one
        else
            total += std::min(got, room);
    }
    int32_t end = total;
    if (total > 0) {
        int32_t i = total - 1;
        if (buffer_[i] == '\r' && total == kInputBufferSize - 1) --i;
        while (i >= 0 && !IsLineEnd(uint8_t(buffer_[i]))) --i;
        if (i >= 0) end = i + 1;
    }
    valid_ = end;
    carried_ = total - end;
    replaced_ = buffer_[end];
    buffer_[end] = 0;
    position_ = line_start_ = 0;
    return valid_ == 0 ? kEndOfInput : 0;
}

// The copying build keeps the text from the copy mark (or the position, or the start of the
// current token's line, whichever is earliest) and reads whole lines behind it; everything before that is dropped and the offsets shift.
// A refill can come from Peek in the middle of the valid text, so the position is kept too.
int Scanner::RefillCopying() {
    // The start of the current token's line is kept too: columns are measured from it.
    int64_t keep = std::min<int64_t>(std::min(position_, valid_), token_line_start_ - buffer_offset_);
    if (copy_mark_ >= 0) keep = std::min(keep, copy_mark_ - buffer_offset_);
    const int32_t keep_from = int32_t(std::max<int64_t>(keep, 0));
    buffer_[valid_] = replaced_;
    const int32_t kept = valid_ - keep_from;
    int32_t total = kept + carried_;
    std::memmove(buffer_, buffer_ + keep_from, size_t(total));
    buffer_offset_ += keep_from;
    position_ -= keep_from;
    line_start_ -= keep_from;
    int32_t search_from = kept;
    int32_t end = 0;
    for (;;) {
        if (!input_ended_) total = ReadMore(total, kCopyingMinimumRoom);
        int32_t i = total - 1;
        // A CR ending what was read so far may have its LF in the next read.
        if (!input_ended_ && i >= search_from && buffer_[i] == '\r') --i;
        while (i >= search_from && !IsLineEnd(uint8_t(buffer_[i]))) --i;
        if (i >= search_from) {
            end = i + 1;
            break;
        }
        if (input_ended_) {
            end = total;
            break;
        }
        search_from = std::max(kept, total - 1);  // no line end yet: read on, never cut a line
    }
    valid_ = end;
    carried_ = total - end;
    replaced_ = buffer_[end];
    buffer_[end] = 0;
    return position_ >= valid_ && input_ended_ ? kEndOfInput : 0;
}

int32_t Scanner::ReadMore(int32_t total, int32_t room) {
    if (capacity_ - 1 - total < room) {
        growing_.resize(size_t(capacity_) + size_t(kCopyingBufferStep));
        buffer_ = growing_.data();
        capacity_ += kCopyingBufferStep;
    }
    const int32_t free = capacity_ - 1 - total;
    const int32_t got = read_ ? read_(source_, buffer_ + total, free) : 0;
    if (got <= 0) {
        input_ended_ = true;  // a failing reader ends the input like an empty one
        return total;
    }
    return total + std::min(got, free);
}

int Scanner::Peek(int32_t ahead) {
    while (position_ + ahead >= valid_) {
        const int32_t had = valid_ - position_;
        if (!copying_) return -1;
        Refill();
        if (valid_ - position_ <= had) return -1;
    }
    return uint8_t(buffer_[position_ + ahead]);
}

void Scanner::SkipLineEnd() {
    if (IsLineEnd(At())) TakeLineEnd();
}

// Skips the blanks that start a line; a line that starts with the directive character goes to
// the hook, which reads it through its line end, and the scan starts again on the next line.
void Scanner::ScanLineStart() {
    for (;;) {
        position_ = BlanksEnd(position_);
        if (At() == 0 && AtBufferEnd()) {
            if (Refill()) break;  // the line goes on in the next read
            continue;
        }
        if (!build_.hook || At() != build_.directive_character ||
            build_.directive_character == 0)
            break;
        const int64_t before = CurrentOffset();
        build_.hook(build_.hook_context);
        if (CurrentOffset() == before) break;  // a hook that read nothing: scan the character
    }
    at_line_start_ = false;
}

int Scanner::ScanCopyingComment(const KeywordEntry& opener) {
    comment_kind_ = opener.extra;
    if (opener.extra == 0) {
        // A line comment ends before its line end.
        while (!IsLineEnd(At()) && !(At() == 0 && AtBufferEnd())) ++position_;
    } else if (opener.extra - 1 < state_->pair_count) {
        SkipBlockComment(opener.extra - 1);  // an unclosed one runs to the end of input
    }
    return comment_tokens_ ? kCommentToken : -1;
}

bool Scanner::MatchesHere(const char* text, int32_t length) const {
    // The zero at buffer_[valid_] matches no delimiter or keyword character, so a comparison
    // never runs past the valid text.
    const auto* here = reinterpret_cast<const uint8_t*>(buffer_) + position_;
    if (state_->case_sensitive) {
        for (int32_t i = 0; i < length; ++i)
            if (here[i] != uint8_t(text[i])) return false;
        return true;
    }
    for (int32_t i = 0; i < length; ++i)
        if (FoldChar(*state_, here[i]) != uint8_t(text[i])) return false;
    return true;
}

int Scanner::NextToken() {
    line_start_ = position_;
    const uint8_t styles = state_->comment_styles;
    for (;;) {
        const uint8_t c = At();
        if (c == ' ' || c == '\t') {
            ++position_;
            continue;
        }
        if (IsLineEnd(c)) {
            TakeLineEnd();
            line_start_ = position_;
            continue;
        }
        if (c == 0) {
            if (!AtBufferEnd()) return ScanToken();
            if (Refill()) return kEndOfInput;
            continue;
        }
        int pair = -1;
        int32_t opener = 0;
        if (c == '/' && At(1) == '*' && (styles & kSlashStarComment)) {
            pair = 0;
            opener = 2;
        } else if (c == '(' && At(1) == '*' && (styles & kParenStarComment)) {
            pair = 0;
            opener = 2;
        } else if (c == '{' && (styles & kBraceComment)) {
            pair = 1;
            opener = 1;
        }
        // A style without its pair configured has no end to look for: the text is a token.
        if (pair >= 0 && pair < state_->pair_count) {
            position_ += opener;
            if (SkipBlockComment(pair) == kEndOfInput) return kEndOfInput;
            continue;
        }
        const bool line_comment =
            (c == '/' && At(1) == '/' && (styles & kSlashSlashComment)) ||
            (c == '-' && At(1) == '-' && (styles & kDashDashComment)) ||
            (c == ';' && (styles & kSemicolonComment)) || (c == '#' && (styles & kHashComment)) ||
            (c == '*' && position_ - line_start_ == 7 && (styles & kColumnEightStar));
        if (line_comment) {
            if (SkipToLineEnd() == LineCommentEnd::kEndOfInput) return kEndOfInput;
            continue;
        }
        return ScanToken();
    }
}

int Scanner::SkipBlockComment(int pair_index) {
    const CommentPair& pair = state_->pairs[pair_index];
    const uint8_t* stops = state_->comment_stops;
    int64_t depth = 1;
    for (;;) {
        position_ = StopAt(stops, position_);
        const uint8_t c = At();
        if (c == 0) {
            if (!AtBufferEnd())
                ++position_;
            else if (Refill())
                return kEndOfInput;
            continue;
        }
        if (IsLineEnd(c)) {
            TakeLineEnd();
            continue;
        }
        if (MatchesHere(pair.end, pair.end_length)) {
            position_ += pair.end_length;
            if (!pair.nested || depth == 1) return kCommentEnd;
            --depth;
            continue;
        }
        if (pair.nested && MatchesHere(pair.start, pair.start_length)) {
            position_ += pair.start_length;
            ++depth;
            continue;
        }
        ++position_;
    }
}

Scanner::LineCommentEnd Scanner::SkipToLineEnd() {
    for (;;) {
        const uint8_t c = At();
        if (IsLineEnd(c)) {
            TakeLineEnd();
            line_start_ = position_;
            return LineCommentEnd::kLineEnd;
        }
        if (c == 0 && AtBufferEnd()) {
            if (Refill()) return LineCommentEnd::kEndOfInput;
            continue;
        }
        ++position_;
    }
}

// The commonest tokens are answered here, each by a test of its own (which predicts better than
// one jump to any of the scanners); the others, and the line starts, in functions of their own,
// which keeps this one small enough for its registers.
int Scanner::ScanToken() {
    for (;;) {
        if (copying_ && at_line_start_) ScanLineStart();
        const int32_t begin = position_;
        if (copying_) {
            token_begin_ = buffer_offset_ + begin;
            token_line_ = line_number_;
            token_line_start_ = buffer_offset_ + line_start_;
        }
        const uint8_t c = At();
        ++position_;
        const ScannerKind handler = state_->handlers[c];
        if (handler == ScannerKind::kBlank) {
            position_ = BlanksEnd(position_);
            if (copying_ && blank_tokens_) return kBlankToken;
            continue;
        }
        if (handler == ScannerKind::kIdentifier) return ScanIdentifierToken(begin);
        // A line feed ends a line in the copying build: the next scan starts at the line start.
        if (handler == ScannerKind::kLineFeed && copying_) {
            ++line_number_;
            line_start_ = position_;
            at_line_start_ = true;
            if (line_end_tokens_) return kLineEndToken;
            continue;
        }
        // Most symbols are one character whatever follows: answered without their chain.
        if (handler == ScannerKind::kSymbol && state_->lone_symbol_kinds[c] != 0)
            return state_->lone_symbol_kinds[c] - 1;
        int kind = 0;
        if (ScanOtherToken(begin, c, handler, &kind)) return kind;
    }
}

bool Scanner::ScanOtherToken(int32_t begin, uint8_t c, ScannerKind handler, int* kind) {
    switch (handler) {
    case ScannerKind::kIdentifier:
    case ScannerKind::kBlank:
        break;  // answered by ScanToken
    case ScannerKind::kSingleCharacter:
        character_ = c;
        *kind = kOtherCharacter;
        return true;
    case ScannerKind::kLineFeed:
    case ScannerKind::kCarriageReturn:
        position_ = begin;
        TakeLineEnd();
        if (copying_) {
            at_line_start_ = true;
            *kind = kLineEndToken;
            return line_end_tokens_;
        }
        *kind = NextToken();
        return true;
    case ScannerKind::kEndOfBuffer:
        if (begin != valid_) {
            character_ = 0;
            *kind = kOtherCharacter;
            return true;
        }
        *kind = kEndOfInput;
        return Refill() != 0;
    case ScannerKind::kNumber:
        *kind = ScanNumber(begin);
        return true;
    case ScannerKind::kString:
        *kind = ScanString(begin, c);
        return true;
    case ScannerKind::kSymbol:
        return ScanSymbol(begin, kind);
    }
    character_ = c;
    *kind = kOtherCharacter;
    return true;
}

int Scanner::ScanIdentifierToken(int32_t begin) {
    const int kind = ScanIdentifier(begin);
    if (kind != kIdentifier || !(state_->options & kRawStrings) || At() != '"') return kind;
    return ScanRawString(begin);
}

void Scanner::StartToken(int32_t begin) {
    token_start_ = buffer_offset_ + begin;
    token_.length = 0;
    token_.text[0] = 0;
}

void Scanner::AppendText(const char* from, int32_t count) {
    int32_t n = std::min(count, state_->limits.max_token_chars - token_.length);
    if (n <= 0) return;
    std::memcpy(token_.text + token_.length, from, size_t(n));
    token_.length += n;
    token_.text[token_.length] = 0;
}

// The identifier's characters are all identifier characters, whose classes are their folded
// selves: the class table folds them for the keyword comparison too.
int Scanner::ScanIdentifier(int32_t begin) {
    token_start_ = buffer_offset_ + begin;
    const uint8_t* classes = state_->classes;
    const auto* start = reinterpret_cast<const uint8_t*>(buffer_) + begin;
    uint32_t sum = classes[*start];
    const uint8_t* end = start + 1;
    for (uint8_t folded = classes[*end]; folded != 0; folded = classes[*++end]) sum += folded;
    const auto length = int32_t(end - start);
    position_ = begin + length;
    SetTokenText(begin, length);
    if (!state_->keywords || !MayBeWordKeyword(*state_, sum)) return kIdentifier;
    const uint32_t bucket = sum % uint32_t(state_->limits.word_buckets);
    for (const KeywordEntry* e = state_->keywords->heads[bucket]; e; e = e->next) {
        if (e->length != length) continue;
        int32_t i = 0;
        while (i < length && classes[start[i]] == uint8_t(e->text[i])) ++i;
        if (i == length) return e->token_kind;
    }
    return kIdentifier;
}

// Most token texts are short: when 16 bytes can be read at `begin` and written to the text,
// one fixed-size copy takes them (the bytes behind the token are cut off by the zero).
void Scanner::SetTokenText(int32_t begin, int32_t length) {
    constexpr int32_t kShortText = 16;
    static_assert(kShortText < kTokenTextCapacity);
    const int32_t n = std::min(length, state_->limits.max_token_chars);
    if (n <= kShortText && begin + kShortText <= capacity_)
        std::memcpy(token_.text, buffer_ + begin, size_t(kShortText));
    else
        std::memcpy(token_.text, buffer_ + begin, size_t(n));
    token_.length = n;
    token_.text[n] = 0;
}

int Scanner::ScanNumber(int32_t begin) {
    StartToken(begin);
    bool sign_allowed = true;
    if (buffer_[begin] == '0' && (state_->options & kHexNumbers) && (At() == 'x' || At() == 'X')) {
        ++position_;
        sign_allowed = false;
    }
    for (uint8_t c = At(); IsHexDigit(c) || c == '.'; c = At()) {
        ++position_;
        if ((c == 'e' || c == 'E') && sign_allowed && (At() == '+' || At() == '-')) {
            ++position_;
            sign_allowed = false;
        }
    }
    AppendText(buffer_ + begin, position_ - begin);
    return kNumber;
}

// The zero at the end of the valid text ends an unterminated string like a line end, as does
// a NUL inside the text; but right behind a continued line end the string goes on in the next
// read (the valid text ends after a line end, so a continued string would otherwise be cut
// wherever a read ends).
int Scanner::ScanString(int32_t begin, uint8_t quote) {
    StartToken(begin);
    const uint32_t options = state_->options;
    const bool escapes =
        (options & (quote == '"' ? kDoubleQuoteEscapes : kSingleQuoteEscapes)) != 0;
    const uint8_t* stops = state_->string_stops;
    int32_t run = begin;  // start of the text not yet copied to the token text
    int32_t continued_at = -1;
    for (;;) {
        position_ = StopAt(stops, position_);
        const uint8_t c = At();
        if (c == 0 && AtBufferEnd() && position_ == continued_at) {
            AppendText(buffer_ + run, position_ - run);
            if (Refill()) return kString;
            run = continued_at = position_;  // the refill moved the text (copying build)
            continue;
        }
        if (c == quote) {
            ++position_;
            break;
        }
        if (c == 0 || IsLineEnd(c)) break;  // unterminated: the line end stays unread
        if (c == '\\') {
            const uint8_t next = At(1);
            if (IsLineEnd(next) && (options & kStringContinuation)) {
                ++position_;
                TakeLineEnd();
                line_start_ = continued_at = position_;
                continue;
            }
            if (escapes) {
                if (IsLineEnd(next) || (next == 0 && position_ + 1 == valid_)) {
                    ++position_;  // the backslash ends the string, the line end stays
                    break;
                }
                position_ += 2;
                continue;
            }
        }
        ++position_;  // the other quote, or a backslash that escapes nothing
    }
    AppendText(buffer_ + run, position_ - run);
    return kString;
}

int Scanner::ScanRawString(int32_t begin) {
    constexpr int32_t kMaxDelimiter = 16;
    const std::string_view prefix(buffer_ + begin, size_t(position_ - begin));
    if (prefix != "R" && prefix != "LR" && prefix != "uR" && prefix != "UR" && prefix != "u8R")
        return kIdentifier;
    // The delimiter: up to 16 characters between '"' and '(', none of them a blank, a
    // parenthesis, a backslash or a line end (the valid text ends after a line end, so the
    // opening is always inside it).
    int32_t open = 1;
    for (;; ++open) {
        const uint8_t c = At(open);
        if (c == '(') break;
        if (open > kMaxDelimiter || c == 0 || c == ' ' || c == '\t' || c == ')' || c == '\\' ||
            c == '\v' || c == '\f' || IsLineEnd(c))
            return kIdentifier;
    }
    std::string closing = ")";
    closing.append(buffer_ + position_ + 1, size_t(open - 1));
    closing += '"';
    position_ += open + 1;
    // Everything up to the closing sequence belongs to the string, line ends included; the
    // copying build keeps the text from the token's line on, so the whole string stays readable.
    for (;;) {
        const uint8_t c = At();
        if (c == 0 && AtBufferEnd()) {
            if (Refill()) break;  // unterminated: the string runs to the end of the input
            continue;
        }
        if (IsLineEnd(c)) {
            TakeLineEnd();
            continue;
        }
        if (c == ')' && MatchesExactly(closing)) {
            position_ += int32_t(closing.size());
            break;
        }
        ++position_;
    }
    // The token text keeps what the buffer still holds of the string.
    const int64_t start = std::max<int64_t>(token_start_ - buffer_offset_, 0);
    token_.length = 0;
    token_.text[0] = 0;
    AppendText(buffer_ + start, position_ - int32_t(start));
    return kString;
}

bool Scanner::MatchesExactly(std::string_view text) const {
    for (size_t i = 0; i < text.size(); ++i)
        if (At(int32_t(i)) != uint8_t(text[i])) return false;
    return true;
}

bool Scanner::ScanSymbol(int32_t begin, int* kind) {
    const KeywordEntry* best = nullptr;
    position_ = begin;
    const int32_t bucket = state_->limits.word_buckets + (At() & 0x7F);
    for (const KeywordEntry* e = state_->keywords->heads[bucket]; e; e = e->next) {
        if (best && e->length <= best->length) continue;  // the first of equal length wins
        if (MatchesHere(e->text, e->length)) best = e;
    }
    if (!best) {
        position_ = begin + 1;  // no symbol here: the character is dropped
        return false;
    }
    position_ = begin + best->length;
    if (best->entry_kind != kCommentOpener) {
        *kind = best->token_kind;
        return true;
    }
    if (copying_) {
        const int comment = ScanCopyingComment(*best);
        if (comment < 0) return false;
        *kind = comment;
        return true;
    }
    if (best->extra == 0) {
        *kind = LineCommentFromSymbol();
        return true;
    }
    const int pair = best->extra - 1;
    if (pair < 2 && state_->pairs[pair].end_length > 0 &&
        SkipBlockComment(pair) == kEndOfInput) {
        *kind = kEndOfInput;
        return true;
    }
    return false;
}

int Scanner::LineCommentFromSymbol() {
    if (in_symbol_line_comment_) {
        line_comment_again_ = true;
        return kCommentEnd;
    }
    in_symbol_line_comment_ = true;
    int kind = kEndOfInput;
    for (;;) {
        line_comment_again_ = false;
        if (SkipToLineEnd() == LineCommentEnd::kEndOfInput) break;
        kind = NextToken();
        if (!line_comment_again_) break;
        kind = kEndOfInput;
    }
    in_symbol_line_comment_ = line_comment_again_ = false;
    return kind;
}

}  // namespace tokenizer
