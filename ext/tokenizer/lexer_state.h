// LexerState: everything that makes one language for the Scanner (scanner.h), built once per
// language by the configuration calls below and then used in place or copied by value.
//
// A state owns, through `keywords`, a keyword table created at its first keyword: word chains
// hashed by the sum of the (folded) characters, and one symbol chain per 7-bit first character.
// Copies of a state share that table; ReleaseLexerState frees it once, for the last user. The
// filter of keyword sums and the lone-symbol answers are the state's own, so keywords are added
// before a state is copied.
//
// The geometry (number of word buckets, characters kept of a token's text) is chosen at
// LexerInit, so a second build of the tokenizer with a smaller hash and token buffer uses the
// same code with other limits (kStandardLimits is the only one used so far).
#pragma once

#include <cstdint>

#include "common/handle_table.h"

namespace tokenizer {
using namespace ::common;
using namespace ::platform;

// Token kinds answered by the scanner itself; keywords and symbols answer their own kinds.
enum TokenKind : int {
    kIdentifier = 0,
    kEndOfInput = 1,
    kNumber = 2,
    kString = 3,
    kCommentEnd = 4,  // only inside the comment scanners
    kOtherCharacter = 5,
};

// Entry kinds of keyword entries.
enum EntryKind : int32_t {
    kWordEntry = 2,
    kCommentOpener = 5,
    kSymbolEntry = 8,
};

// Option flags.
constexpr uint32_t kDoubleQuoteStrings = 0x1;
constexpr uint32_t kDoubleQuoteEscapes = 0x2;
constexpr uint32_t kSingleQuoteStrings = 0x10;
constexpr uint32_t kSingleQuoteEscapes = 0x20;
constexpr uint32_t kHexNumbers = 0x400;
constexpr uint32_t kStringContinuation = 0x02000000;
// C++ raw strings: R, LR, uR, UR or u8R directly before '"' and a delimiter of at most 16
// characters up to '(' open a string that ends only at ')', the delimiter and '"', across lines.
constexpr uint32_t kRawStrings = 0x04000000;

// Comment styles: forms skipped by Scanner::NextToken before a token.
constexpr uint8_t kSlashStarComment = 0x01;   // "/*" to the end of pair 0
constexpr uint8_t kSlashSlashComment = 0x02;  // "//" to the end of the line
constexpr uint8_t kParenStarComment = 0x04;   // "(*" to the end of pair 0
constexpr uint8_t kBraceComment = 0x08;       // "{" to the end of pair 1
constexpr uint8_t kDashDashComment = 0x10;    // "--" to the end of the line
constexpr uint8_t kHashComment = 0x20;        // "#" to the end of the line
constexpr uint8_t kSemicolonComment = 0x40;   // ";" to the end of the line
constexpr uint8_t kColumnEightStar = 0x80;    // "*" as a line's eighth character

struct LexerLimits {
    int32_t word_buckets;     // chains for words; symbols get 128 more behind them
    int32_t max_token_chars;  // characters kept in the token text (< kTokenTextCapacity)
};
constexpr int32_t kSymbolBuckets = 128;
constexpr int32_t kTokenTextCapacity = 1024;  // characters plus the terminating zero
constexpr LexerLimits kStandardLimits{2333, 1023};
constexpr int32_t kMaxKeywordChars = 49;
constexpr int32_t kMaxDelimiterChars = 2;

// The scanner run for a token that starts with a given character.
enum class ScannerKind : uint8_t {
    kSingleCharacter,
    kIdentifier,
    kNumber,
    kEndOfBuffer,
    kLineFeed,
    kCarriageReturn,
    kBlank,
    kString,
    kSymbol,
};

struct KeywordEntry {
    int32_t handle;  // word 0 of every handle-table record
    KeywordEntry* next;
    int32_t length;
    int32_t token_kind;
    int32_t entry_kind;
    int32_t extra;  // comment opener: 0 line comment, n block-comment pair n - 1
    char text[kMaxKeywordChars + 1];  // upper-cased unless the state is case-sensitive
};

struct KeywordTable {
    HandleTable entries;  // the KeywordEntry records; they never move
    int32_t bucket_count;  // word buckets plus kSymbolBuckets
    KeywordEntry** heads;  // bucket_count chain heads, newest entry first
};

struct CommentPair {
    char start[kMaxDelimiterChars + 1];
    char end[kMaxDelimiterChars + 1];
    uint8_t start_length;
    uint8_t end_length;
    uint8_t nested;
};

constexpr uint32_t kWordSumFilterBits = 8192;

struct LexerState {
    ScannerKind handlers[256];
    uint8_t classes[256];  // non-zero for identifier characters: the (folded) character
    KeywordTable* keywords;  // null until the first keyword
    LexerLimits limits;
    uint32_t options;
    uint8_t case_sensitive;
    CommentPair pairs[2];
    uint8_t pair_count;
    uint8_t comment_stops[256];
    uint8_t string_stops[256];
    uint8_t comment_styles;
    // A bit per value of a word's character sum (modulo kWordSumFilterBits), set for the sums of
    // the word keywords: a word whose bit is clear is no keyword, without a look at the table.
    uint64_t word_sum_filter[kWordSumFilterBits / 64];
    // Per character that starts symbols: 1 + the token kind of the one-character symbol it
    // always is, when its symbol chain holds no longer entry starting with it and the entry
    // that matches is no comment opener; else 0, and the chain is searched.
    int32_t lone_symbol_kinds[256];
};

struct KeywordRow {
    const char* text;
    int32_t token_kind;
    int32_t entry_kind;
};

// Each configuration call answers 0, or 1 when memory runs out or the request is refused.
int LexerInit(LexerState* state, bool case_sensitive, const char* identifier_chars,
              const char* digit_chars, LexerLimits limits = kStandardLimits);
int SetLexerFlags(LexerState* state, uint32_t options);
int SetCommentStyles(LexerState* state, uint8_t styles);
int AddKeyword(LexerState* state, const char* text, int32_t token_kind, int32_t entry_kind,
               int32_t extra);
int AddKeywords(LexerState* state, const KeywordRow* rows, int32_t count);
int AddCommentPair(LexerState* state, const char* start, const char* end, bool nested);
int AddLineComment(LexerState* state, const char* text);
// Frees the keyword table (shared by every copy of the state) and clears the state.
void ReleaseLexerState(LexerState* state);

// False when no word keyword has the (folded) character sum `sum`.
inline bool MayBeWordKeyword(const LexerState& state, uint32_t sum) {
    const uint32_t bit = sum % kWordSumFilterBits;
    return (state.word_sum_filter[bit / 64] >> (bit % 64)) & 1;
}

// The folded form of a character in the state: upper-cased ASCII unless case-sensitive.
inline uint8_t FoldChar(const LexerState& state, uint8_t c) {
    if (!state.case_sensitive && c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 'A');
    return c;
}

}  // namespace tokenizer
