/*
 * Fills the per-character tables and the keyword chains that steer the scanner for one language.
 * LexerInit clears the state and gives characters their classes and handlers, so it comes before
 * the other calls, which refine them. Words, symbols and comment openers all go through
 * AddKeyword, where the class of the first character picks a word chain or a symbol chain. The
 * chains hang off one heap table, created on demand and freed by ReleaseLexerState.
 */
#include "ext/tokenizer/lexer_state.h"

#include <cstring>
#include <new>

namespace tokenizer {
namespace {

// Applies a range string ("a-zA-Z_", a backslash taking the next character literally): every
// character named gets its folded self as class, and identifier characters the identifier
// scanner as handler.
void ApplyRanges(LexerState* state, const char* ranges, bool make_identifier_start) {
    const auto* p = reinterpret_cast<const uint8_t*>(ranges);
    auto take = [&p]() -> int {
        if (*p == '\\' && p[1]) ++p;
        return *p ? *p++ : -1;
    };
    while (*p) {
        int first = take();
        if (first < 0) break;
        int last = first;
        // A '-' that ends the string is no range: it is taken as a character of its own on the
        // next pass.
        if (*p == '-' && p[1]) {
            ++p;
            last = take();
            if (last < 0) last = first;
        }
        for (int c = first; c <= last; ++c) {
            if (c == 0) continue;  // NUL always ends the buffer, never an identifier
            state->classes[c] = FoldChar(*state, uint8_t(c));
            if (make_identifier_start) state->handlers[c] = ScannerKind::kIdentifier;
        }
    }
}

KeywordTable* MakeKeywordTable(const LexerLimits& limits) {
    auto* table = new (std::nothrow) KeywordTable{};
    if (!table) return nullptr;
    table->bucket_count = limits.word_buckets + kSymbolBuckets;
    // The trailing () zeroes the heads, so every chain starts out empty.
    table->heads = new (std::nothrow) KeywordEntry*[table->bucket_count]();
    if (!table->heads) {
        delete table;
        return nullptr;
    }
    table->entries = HandleTable::Make(sizeof(KeywordEntry), 64);
    return table;
}

// The lone-symbol answer of a character (LexerState::lone_symbol_kinds) from its symbol chain:
// the scanner takes the longest entry that matches, the newest of equal length.
void UpdateLoneSymbol(LexerState* state, int c) {
    const uint8_t folded = FoldChar(*state, uint8_t(c));
    const KeywordEntry* newest = nullptr;
    for (const KeywordEntry* e = state->keywords->heads[state->limits.word_buckets + (c & 0x7F)];
         e; e = e->next) {
        // The chain is shared by two characters 128 apart, so entries of the other one are passed
        // over.
        if (uint8_t(e->text[0]) != folded) continue;
        if (e->length > 1) {
            state->lone_symbol_kinds[c] = 0;  // what follows the character decides
            return;
        }
        if (!newest) newest = e;
    }
    // Stored plus one, so that token kind 0 differs from "search the chain": a lone "+" of kind 40
    // gives 41, and adding "+=" later turns it back to 0.
    state->lone_symbol_kinds[c] =
        newest && newest->entry_kind != kCommentOpener ? newest->token_kind + 1 : 0;
}

}  // namespace

int LexerInit(LexerState* state, bool case_sensitive, const char* identifier_chars,
              const char* digit_chars, LexerLimits limits) {
    // Drops the `keywords` pointer without freeing it, so a state that owns a table must be
    // released first.
    std::memset(state, 0, sizeof *state);
    if (limits.word_buckets <= 0 || limits.max_token_chars <= 0 ||
        limits.max_token_chars >= kTokenTextCapacity)
        return 1;
    state->limits = limits;
    for (auto& handler : state->handlers) handler = ScannerKind::kSingleCharacter;
    state->string_stops[0] = state->string_stops['\n'] = state->string_stops['\r'] = 1;
    // Must be set before ApplyRanges, which folds through it.
    state->case_sensitive = case_sensitive ? 1 : 0;
    ApplyRanges(state, identifier_chars ? identifier_chars : "", true);
    ApplyRanges(state, digit_chars ? digit_chars : "", false);
    // Runs after the ranges so that a digit starts a number even when listed as an identifier
    // character; its class stays, so it can still continue an identifier, as in "x1".
    for (int c = '0'; c <= '9'; ++c) state->handlers[c] = ScannerKind::kNumber;
    state->handlers[0] = ScannerKind::kEndOfBuffer;
    state->handlers['\n'] = ScannerKind::kLineFeed;
    state->handlers['\r'] = ScannerKind::kCarriageReturn;
    state->handlers[' '] = state->handlers['\t'] = ScannerKind::kBlank;
    return 0;
}

int SetLexerFlags(LexerState* state, uint32_t options) {
    state->options = options;
    if (options & kDoubleQuoteStrings) {
        state->handlers['"'] = ScannerKind::kString;
        state->string_stops['"'] = 1;
    }
    if (options & kSingleQuoteStrings) {
        state->handlers['\''] = ScannerKind::kString;
        state->string_stops['\''] = 1;
    }
    // One stop serves both quotes; ScanString then checks the escape flag of the quote that opened
    // the string.
    if (options & (kDoubleQuoteEscapes | kSingleQuoteEscapes)) state->string_stops['\\'] = 1;
    return 0;
}

int SetCommentStyles(LexerState* state, uint8_t styles) {
    state->comment_styles = styles;
    return 0;
}

int AddKeyword(LexerState* state, const char* text, int32_t token_kind, int32_t entry_kind,
               int32_t extra) {
    // An empty text would claim the NUL character's bucket and handler, which end the buffer.
    if (!text || !text[0]) return 1;
    if (!state->keywords) {
        state->keywords = MakeKeywordTable(state->limits);
        if (!state->keywords) return 1;
    }
    auto* entry = static_cast<KeywordEntry*>(AllocHandle(&state->keywords->entries));
    if (!entry) return 1;
    int32_t length = 0;
    uint32_t sum = 0;
    // Only the first 49 characters are stored and summed.
    for (; length < kMaxKeywordChars && text[length]; ++length) {
        entry->text[length] = char(FoldChar(*state, uint8_t(text[length])));
        sum += uint8_t(entry->text[length]);
    }
    entry->text[length] = 0;
    entry->length = length;
    entry->token_kind = token_kind;
    entry->entry_kind = entry_kind;
    entry->extra = extra;

    auto first = uint8_t(text[0]);
    int32_t bucket;
    // The identifier ranges must be final by now: this class decides the chain, and ScanIdentifier
    // finds words by the same folded sum. "if" without case gives 73 + 70 = 143, hence bucket 143
    // and bit 15 of filter word 2.
    if (state->classes[first]) {
        bucket = int32_t(sum % uint32_t(state->limits.word_buckets));
        const uint32_t bit = sum % kWordSumFilterBits;
        state->word_sum_filter[bit / 64] |= uint64_t(1) << (bit % 64);
    } else {
        bucket = state->limits.word_buckets + (first & 0x7F);
        // Quotes, digits, blanks and line ends keep the scanner they already have.
        if (state->handlers[first] == ScannerKind::kSingleCharacter)
            state->handlers[first] = ScannerKind::kSymbol;
    }
    // Newest first: on equal text the scanner meets the later entry first, so it overrides the
    // earlier one.
    entry->next = state->keywords->heads[bucket];
    state->keywords->heads[bucket] = entry;
    if (!state->classes[first]) {
        // Both characters that share the chain are recomputed, since the new entry may change
        // either answer.
        UpdateLoneSymbol(state, first & 0x7F);
        UpdateLoneSymbol(state, (first & 0x7F) | 0x80);
    }
    return 0;
}

// Stops at the first failure; rows before it stay added.
int AddKeywords(LexerState* state, const KeywordRow* rows, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (AddKeyword(state, rows[i].text, rows[i].token_kind, rows[i].entry_kind, 0))
            return 1;
    return 0;
}

// The order of calls matters: the comment styles refer to pairs by index, so the pair for "{" has
// to be added second.
int AddCommentPair(LexerState* state, const char* start, const char* end, bool nested) {
    if (!start || !end || !start[0] || !end[0]) return 1;
    // A delimiter starting with an identifier character would land in a word chain, which
    // ScanSymbol does not search.
    if (state->classes[uint8_t(start[0])] || state->classes[uint8_t(end[0])]) return 1;
    if (state->pair_count >= 2) return 1;
    CommentPair& pair = state->pairs[state->pair_count];
    pair = CommentPair{};
    pair.start_length = uint8_t(strnlen(start, kMaxDelimiterChars));
    pair.end_length = uint8_t(strnlen(end, kMaxDelimiterChars));
    std::memcpy(pair.start, start, pair.start_length);
    std::memcpy(pair.end, end, pair.end_length);
    pair.nested = nested ? 1 : 0;
    state->comment_stops[uint8_t(end[0])] = 1;
    if (nested) state->comment_stops[uint8_t(start[0])] = 1;
    // Line ends stop the skip so that lines are counted, and zero so that the buffer is refilled.
    state->comment_stops['\n'] = state->comment_stops['\r'] = state->comment_stops[0] = 1;
    if (AddKeyword(state, start, 0, kCommentOpener, state->pair_count + 1)) return 1;
    // Counted only on success, so a failed call leaves the slot for the next pair.
    ++state->pair_count;
    return 0;
}

int AddLineComment(LexerState* state, const char* text) {
    return AddKeyword(state, text, 0, kCommentOpener, 0);
}

void ReleaseLexerState(LexerState* state) {
    if (state->keywords) {
        ReleaseHandleTable(&state->keywords->entries);
        delete[] state->keywords->heads;
        delete state->keywords;
    }
    // Makes a second release of this state harmless, but copies still hold the freed pointer and
    // must not be used or released.
    std::memset(state, 0, sizeof *state);
}

}  // namespace tokenizer
