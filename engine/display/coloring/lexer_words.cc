/*
 * Builds the tables a definition is scanned with: hashed word chains, comment records, and tag
 * names with their attributes. The chains and texts belong to LexerDefinition::words, made by the
 * first add that needs it, while scanners, character flags and comment records lie in the
 * definition itself. Identifier characters must be applied before words and comments are added,
 * because an add looks at the scanner its first character has at that moment. A multi-line comment
 * also passes its start through the keyword path. Unless a word is exact-case, its text is stored
 * upper-cased when the definition ignores case, so tag lookups fold only the searched text.
 */
#include "engine/display/coloring/lexer_words.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/chars.h"
#include "common/error_codes.h"

namespace engine {

namespace {

constexpr int32_t kTextChunkSize = 1000;

bool IsAlnum(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A copy of the text from the definition's text chunks (a request that does not fit in the
// rest of the current chunk starts a new one); null when memory is short.
const char* AllocKeywordText(LexerWords* w, std::string_view text) {
    const int32_t need = int32_t(text.size()) + 1;
    // The terminator counts towards the space: with 995 bytes used, "goto" needs 5 and still fits,
    // while "while" needs 6 and opens a new chunk. A text longer than a chunk gets one of its own
    // size, which leaves chunk_used at or past the limit, so the next request starts afresh.
    if (w->text_chunks.empty() || w->chunk_used + need > kTextChunkSize) {
        const int32_t size = std::max(need, kTextChunkSize);
        char* chunk = new (std::nothrow) char[size]();
        if (chunk == nullptr) return nullptr;
        w->text_chunks.emplace_back(chunk);
        w->chunk_used = 0;
    }
    // Chunks are never resized, so the returned pointer stays good until FreeLexerWords, and
    // entries may share it.
    char* out = w->text_chunks.back().get() + w->chunk_used;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    w->chunk_used += need;
    return out;
}

bool EnsureWords(LexerDefinition* d) {
    if (d->words == nullptr) d->words = new (std::nothrow) LexerWords;
    return d->words != nullptr;
}

// Cuts the word to kMaxKeywordLength and brings it to its stored spelling. An exact-case word
// keeps its letters even when the definition ignores case.
std::string CaseCopy(const LexerDefinition* d, std::string_view word, bool exact_case) {
    std::string copy(word.substr(0, kMaxKeywordLength));
    if (!d->case_sensitive && !exact_case) UpperBuffer(copy.data(), int32_t(copy.size()));
    return copy;
}

int32_t SumBytes(std::string_view s) {
    // Bytes are added as unsigned values, so the sum is never negative and can be used with a
    // modulo as a bucket index.
    int32_t sum = 0;
    for (char c : s) sum += uint8_t(c);
    return sum;
}

uint8_t WordFlags(const LexerDefinition* d, std::string_view text, int32_t kind) {
    uint8_t flags = 0;
    if (kind == kKindPreprocessor) {
        if (text == "#include") flags |= kWordIncludeLike;
        if (text == "#define") flags |= kWordDefineLike;
    }
    if (kind == kKindKeyword) {
        if (text == "format") flags |= kWordFormat;
        if (text == "sub") flags |= kWordSub;
    }
    // The length is tested first, so the four characters read afterwards exist; the name matches
    // in any mix of cases.
    const bool java = std::string_view(d->name).size() == 4 && UpperByte(d->name[0]) == 'J' &&
                      UpperByte(d->name[1]) == 'A' && UpperByte(d->name[2]) == 'V' &&
                      UpperByte(d->name[3]) == 'A';
    if ((java || (d->style_b & kStylePackageImport)) && (text == "package" || text == "import")) {
        flags |= kWordIncludeLike;
    }
    return flags;
}

// Keeps LexerWords::quick_words true when `e` is put first in identifier bucket `bucket`: a
// word whose index is already taken, that is not one the table can decide, or that has words
// of its length behind it in the chain leaves its index undecided; so do those words, which
// it may now hide.
void NoteQuickWord(const LexerDefinition* d, LexerWords* w, const KeywordEntry* e, int32_t bucket) {
    bool same_length_behind = false;
    // The new word is not linked yet, so this walk meets only the words added before it.
    for (const KeywordEntry* behind = w->buckets[bucket]; behind != nullptr;
         behind = behind->next) {
        if (behind->length == e->length) {
            same_length_behind = true;
            w->quick_words[QuickWordIndex(behind->sum, behind->length)].length =
                kQuickWordUndecided;
        }
    }
    QuickWord& q = w->quick_words[QuickWordIndex(e->sum, e->length)];
    // A quick entry has room for head, sum, length and kind only. A word that carries flags or
    // opens a comment needs its full entry, and a word whose case is folded cannot be settled by
    // comparing raw bytes.
    const bool decidable = !same_length_behind && e->length <= 8 &&
                           (d->case_sensitive || e->exact_case) &&
                           e->kind != kKindCommentDelimiter && e->flags == 0;
    // A length of 0 marks a free index. Once an index is undecided it stays so, since its length
    // is then no longer 0 and every later word lands in this branch too.
    if (q.length != 0 || !decidable) {
        q.length = kQuickWordUndecided;
        return;
    }
    q.head = e->head;
    q.sum = e->sum;
    q.length = uint8_t(e->length);
    q.slot = uint8_t(e->kind);
}

KeywordEntry* NewEntry(LexerWords* w) {
    auto* e = new (std::nothrow) KeywordEntry{};
    // The entries list owns the record and the bucket chains only link it, so an entry that never
    // reaches a chain is still freed with the tables.
    if (e != nullptr) w->entries.emplace_back(e);
    return e;
}

}  // namespace

void FreeLexerWords(LexerDefinition* d) {
    delete d->words;
    d->words = nullptr;
    // The comment records point into tag tables that the deleted object owned, so they are cleared
    // along with it.
    for (MlCommentRecord& m : d->ml_comments) m.tags = nullptr;
}

void ParseCharSet(std::string_view text, uint8_t set[32]) {
    auto add = [&](int a, int b) {
        // The counter is an int so that a range ending at 255 can finish; a range whose end lies
        // below its start adds nothing. For "0-9", codes 48 to 55 fill set[6] and codes 56 and 57
        // set the two lowest bits of set[7].
        for (int c = a; c <= b; ++c) set[c >> 3] |= uint8_t(1 << (c & 7));
    };
    size_t i = 0;
    while (i < text.size()) {
        uint8_t first = uint8_t(text[i]);
        if (first == '\\') {
            if (i + 1 >= text.size()) return;  // a trailing backslash adds nothing
            first = uint8_t(text[++i]);
        }
        ++i;
        // A dash makes a range only after a first character, so in "a-c-e" the second dash stands
        // for itself: the set gets a to c, the dash and e.
        if (i < text.size() && text[i] == '-') {
            if (i + 1 >= text.size()) return;  // "x-" at the end: x is not added
            uint8_t last = uint8_t(text[i + 1]);
            i += 2;
            if (last == '\\') {
                if (i >= text.size()) return;
                last = uint8_t(text[i++]);
            }
            add(first, last);
        } else {
            add(first, first);
        }
    }
}

void ApplyIdChars(LexerDefinition* d, std::string_view text, uint8_t id_class) {
    uint8_t set[32] = {};
    ParseCharSet(text, set);
    for (int c = 0; c < 256; ++c) {
        if (!InCharSet(set, uint8_t(c))) continue;
        // When case is ignored the map gives the upper-case code, so 'q' counts as 'Q' in a hash.
        // Characters outside the set keep what an earlier call gave them.
        d->id_map[c] = d->case_sensitive ? uint8_t(c) : UpperByte(uint8_t(c));
        d->id_class[c] = id_class;
        if (id_class == 1) d->scanners[c] = ScannerKind::kIdentifier;
    }
    d->id_map[0] = 0;  // the line's terminator never continues an identifier
    d->id_class[0] = 0;
}

// Stores one word: picks its bucket, adjusts the scanner and flags of its first character, then
// fills an entry and puts it at the head of the chain. The choice of bucket depends on the words
// before it: once a symbol word has taken a character over, later non-preprocessor words that
// begin with it go to the symbol bucket as well.
int32_t AddKeyword(LexerDefinition* d, std::string_view word, int32_t kind, int32_t comment_number,
                   int32_t first_column, int32_t last_column, bool exact_case,
                   bool preceded_by_blank) {
    if (word.empty()) return 0;
    if (!EnsureWords(d)) return kErrLexerOutOfMemory;
    LexerWords* w = d->words;
    word = word.substr(0, kMaxKeywordLength);
    // The first preprocessor word alone fixes the introducer. "#include" gives '#' and no second
    // character, because 'i' is a letter; a word beginning "%%" would give both.
    if (kind == kKindPreprocessor && d->introducer[0] == 0) {
        d->introducer[0] = word[0];
        if (word.size() > 1 && !IsAlnum(uint8_t(word[1]))) d->introducer[1] = word[1];
    }
    const std::string copy = CaseCopy(d, word, exact_case);
    const uint8_t first = uint8_t(word[0]);
    bool identifier_like = d->scanners[first] == ScannerKind::kIdentifier;
    for (size_t i = 1; identifier_like && i < word.size(); ++i) {
        identifier_like = IsIdentifierChar(d, uint8_t(word[i]));
    }
    int32_t bucket;
    uint32_t identifier_sum = 0;
    const bool in_identifier_bucket = identifier_like || kind == kKindPreprocessor;
    if (in_identifier_bucket) {
        // Hashed as the scanners hash what they read: through the identifier map, so an
        // exact-case word of a definition that ignores case is found under its own spelling.
        int32_t sum = 0;
        for (char c : copy) sum += KeywordHashChar(d, uint8_t(c));
        bucket = sum % kIdentifierBuckets;
        identifier_sum = uint32_t(sum);
        // One bit can stand for several words, as "on" and "no" have the same sum and length, so a
        // set bit does not prove that a particular word exists.
        const uint32_t bit = IdentifierWordBit(uint32_t(sum), int32_t(copy.size()));
        w->identifier_word_bits[bit / 64] |= uint64_t(1) << (bit % 64);
    } else {
        const uint8_t key = IsIdentifierChar(d, first) ? d->id_map[first] : first;
        // Codes 128 apart share a bucket, so a chain can hold words with different first
        // characters. '<' is 60 and gives bucket 1560, and so does code 188.
        bucket = kIdentifierBuckets + (key & 127);
        if (d->scanners[first] == ScannerKind::kIdentifier) {
            // Identifier words with this first character must stay reachable from the
            // symbol bucket once the character stops starting identifiers.
            const uint8_t want = d->case_sensitive ? first : UpperByte(first);
            // Suppose '$' starts identifiers and "$(" is added, with '(' no identifier character:
            // the bucket is 1500 + 36 = 1536, and each identifier word beginning with '$' is
            // copied there. The walk covers identifier buckets only, so it never meets its own
            // copies.
            for (int32_t b = 0; b < kIdentifierBuckets; ++b) {
                for (KeywordEntry* e = w->buckets[b]; e != nullptr; e = e->next) {
                    const uint8_t f =
                        d->case_sensitive ? uint8_t(e->text[0]) : UpperByte(uint8_t(e->text[0]));
                    if (f != want) continue;
                    KeywordEntry* copy_entry = NewEntry(w);
                    if (copy_entry == nullptr) return kErrLexerOutOfMemory;
                    *copy_entry = *e;
                    // The copied record still carries the link of its old chain, so the link has
                    // to be replaced before the copy goes in. The text is shared with the
                    // original.
                    copy_entry->next = w->buckets[bucket];
                    w->buckets[bucket] = copy_entry;
                }
            }
        }
        d->scanners[first] = ScannerKind::kSymbol;
        // Both letter forms map to the same symbol bucket, so both must leave the identifier
        // scanner together. As both are switched, the copying above does not run again for the
        // other form.
        if (!d->case_sensitive) {
            for (uint8_t form : {UpperByte(first), LowerByte(first)}) {
                if (IsIdentifierChar(d, form)) d->scanners[form] = ScannerKind::kSymbol;
            }
        }
    }
    if (kind == kKindCommentDelimiter) {
        // Set for both letter forms when case is ignored, so that the flag is there whichever form
        // the line uses.
        d->char_flags[first] |= kCharCommentKeyword;
        if (!d->case_sensitive) {
            d->char_flags[UpperByte(first)] |= kCharCommentKeyword;
            d->char_flags[LowerByte(first)] |= kCharCommentKeyword;
        }
    }
    // The entry is linked only after entry and text have both been allocated, so a failure here
    // leaves nothing half-filled in a chain.
    KeywordEntry* e = NewEntry(w);
    const char* text = e == nullptr ? nullptr : AllocKeywordText(w, copy);
    if (text == nullptr) return kErrLexerOutOfMemory;
    e->kind = kind;
    e->comment_number = comment_number;
    e->first_column = first_column;
    e->last_column = last_column;
    e->text = text;
    // Cleared first so that a word shorter than the field leaves zero bytes behind its characters,
    // and equal words have equal heads.
    e->head = 0;
    std::memcpy(&e->head, text, std::min<size_t>(copy.size(), sizeof e->head));
    e->length = int32_t(copy.size());
    e->exact_case = exact_case;
    e->preceded_by_blank = preceded_by_blank;
    e->flags = WordFlags(d, copy, kind);
    e->sum = identifier_sum;
    // This has to come before the entry is linked; otherwise the word would meet itself in the
    // chain as one of its own length and leave its index undecided.
    if (in_identifier_bucket) NoteQuickWord(d, w, e, bucket);
    // The newest word comes first, so of two equal words the later one is met first.
    e->next = w->buckets[bucket];
    w->buckets[bucket] = e;
    return 0;
}

// Checks the delimiters and limits, fills the next free record, and registers the start as a
// comment-delimiter keyword. The count moves on only when that succeeds, so a refused followed-by
// set leaves the slot to be cleared and used by the next call.
int32_t AddMlComment(LexerDefinition* d, const MlCommentSpec& spec, int32_t* recent) {
    auto identifier_start = [&](std::string_view s) {
        return !s.empty() && d->scanners[uint8_t(s[0])] == ScannerKind::kIdentifier;
    };
    // An end delimiter is allowed to begin like an identifier when the comment has a column mode.
    if (identifier_start(spec.start) || (spec.column_mode == 0 && identifier_start(spec.end))) {
        return kErrLexerIdentifierMlComment;
    }
    const int32_t n = d->ml_comment_count;
    *recent = std::min(n, kMaxMlComments - 1);
    // A comment with a column mode also takes a line comment record, so room in both tables is
    // checked before anything is written.
    if (n >= kMaxMlComments ||
        (spec.column_mode != 0 && d->line_comment_count >= kMaxLineComments)) {
        return kErrLexerTooManyMlComments;
    }
    // A delimiter is compared within its stored field only; a longer one would be cut and
    // then match text it does not spell, so it is refused.
    if (spec.start.empty() || spec.start.size() >= size_t(kDelimiterSize) ||
        spec.end.size() >= size_t(kDelimiterSize)) {
        return kErrLexerInvalidMlComment;
    }
    MlCommentRecord& m = d->ml_comments[n];
    // Clearing the record also leaves a zero byte after each delimiter, since the sizes were
    // checked to be below the field size.
    m = MlCommentRecord{};
    std::memcpy(m.start, spec.start.data(), spec.start.size());
    std::memcpy(m.end, spec.end.data(), spec.end.size());
    m.start_length = int32_t(spec.start.size());
    m.end_length = int32_t(spec.end.size());
    d->char_flags[uint8_t(m.start[0])] |= kCharCommentDelimiter;
    if (m.end_length > 0) d->char_flags[uint8_t(m.end[0])] |= kCharCommentDelimiter;
    m.first_column = std::max(spec.first_column, 1);
    m.last_column = spec.last_column < 0 ? kAnyColumn : spec.last_column;
    m.column_mode = spec.column_mode;
    m.last_char = spec.last_char;
    m.nesting = spec.nesting;
    m.color_slot = spec.color_slot;
    // A tag table made by MLCKEYWORDS before this comment existed stays with its record.
    m.tags = d->words != nullptr ? d->words->tag_tables[n].get() : nullptr;
    if (spec.has_followed_by) {
        m.followed_by_given = true;
        const std::string_view f = spec.followed_by;
        size_t trailing_backslashes = 0;
        // Backslashes pair up from the end: "a\" has one, which escapes nothing, and is refused,
        // while "a\\" ends in a literal backslash and passes. In the same way "a-" is refused as
        // an unfinished range and "a\-" is accepted.
        while (trailing_backslashes < f.size() && f[f.size() - 1 - trailing_backslashes] == '\\') {
            ++trailing_backslashes;
        }
        const bool dangling_dash =
            !f.empty() && f.back() == '-' && !(f.size() >= 2 && f[f.size() - 2] == '\\');
        if (f.empty() || trailing_backslashes % 2 == 1 || dangling_dash) {
            return kErrLexerInvalidMlComment;
        }
        ParseCharSet(f, m.followed_by);
    }
    if (spec.column_mode != 0) {
        LineCommentRecord& r = d->line_comments[d->line_comment_count++];
        r = LineCommentRecord{};
        std::memcpy(r.delimiter, m.start, sizeof r.delimiter);
        if (!d->case_sensitive) UpperZ(r.delimiter);
        r.length = m.start_length;
        r.first_column = m.first_column;
        r.last_column = m.last_column;
        r.mode = spec.column_mode;
        // Comment numbers start at 1, as in keyword entries, where AddLineComment passes 0 for a
        // comment that has no multi-line record.
        r.opens_comment = uint8_t(n + 1);
    }
    const int32_t status = AddKeyword(d, spec.start, kKindCommentDelimiter, n + 1, m.first_column,
                                      m.last_column, false, false);
    if (status == 0) d->ml_comment_count = uint8_t(n + 1);
    return status;
}

// A negative last column means no limit, and a first column below 1 becomes 1. Setting the column
// comment start again replaces the earlier one.
int32_t AddLineComment(LexerDefinition* d, std::string_view delimiter, int32_t first_column,
                       int32_t last_column, uint8_t mode, bool preceded_by_blank) {
    first_column = std::max(first_column, 1);
    if (last_column < 0) last_column = kAnyColumn;
    if (delimiter.empty()) {
        d->column_comment_start = first_column;
        return 0;
    }
    if (mode == 0) {
        return AddKeyword(d, delimiter, kKindCommentDelimiter, 0, first_column, last_column, false,
                          preceded_by_blank);
    }
    // Multi-line comments with a column mode draw on the same records, so they count towards this
    // limit.
    if (d->line_comment_count >= kMaxLineComments) return kErrLexerTooManyCheckfirst;
    LineCommentRecord& r = d->line_comments[d->line_comment_count++];
    r = LineCommentRecord{};
    const size_t n = std::min(delimiter.size(), size_t(kDelimiterSize - 1));
    std::memcpy(r.delimiter, delimiter.data(), n);
    if (!d->case_sensitive) UpperZ(r.delimiter);
    r.length = int32_t(n);
    r.first_column = first_column;
    r.last_column = last_column;
    r.mode = mode;
    r.preceded_by_blank = preceded_by_blank;
    return 0;
}

namespace {

int32_t TagBucket(std::string_view stored) {
    // Takes the text in its stored spelling; FindTagEntry adds up the folded name in the same way,
    // and the two must stay in step. "BR" sums to 66 + 82 = 148, and a searched "br" reaches the
    // same sum when case is ignored.
    return SumBytes(stored) % kKeywordBuckets;
}

// Only the searched text is folded, as the stored one already was. The caller has compared the
// lengths, so n bytes can be read from both.
bool SameUnderCaseRule(const LexerDefinition* d, const char* stored, const char* text, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t a = uint8_t(stored[i]);
        const uint8_t b = d->case_sensitive ? uint8_t(text[i]) : UpperByte(uint8_t(text[i]));
        if (a != b) return false;
    }
    return true;
}

}  // namespace

int32_t AddTagName(LexerDefinition* d, int32_t index, std::string_view tag) {
    if (tag.empty()) return 0;
    if (!EnsureWords(d)) return kErrLexerOutOfMemory;
    LexerWords* w = d->words;
    if (!w->tag_tables[index]) {
        w->tag_tables[index].reset(new (std::nothrow) TagEntry*[kKeywordBuckets]());
        if (!w->tag_tables[index]) return kErrLexerOutOfMemory;
    }
    // Set on each call, and possibly before the comment itself is defined; AddMlComment picks the
    // table up again after clearing the record.
    d->ml_comments[index].tags = w->tag_tables[index].get();
    const std::string copy = CaseCopy(d, tag, false);
    auto* e = new (std::nothrow) TagEntry{};
    if (e == nullptr) return kErrLexerOutOfMemory;
    w->tags.emplace_back(e);
    e->text = AllocKeywordText(w, copy);
    if (e->text == nullptr) return kErrLexerOutOfMemory;
    e->length = int32_t(copy.size());
    if (copy == "SERVER") e->flags |= kTagServer;
    TagEntry** bucket = &w->tag_tables[index][TagBucket(copy)];
    // A tag added twice stays in the chain twice; lookups meet the newer entry, which then also
    // receives the attributes.
    e->next = *bucket;
    *bucket = e;
    return 0;
}

const TagEntry* FindTagEntry(const LexerDefinition* d, int32_t index, const char* name,
                             int32_t length) {
    TagEntry* const* table = d->ml_comments[index].tags;
    if (table == nullptr || length <= 0) return nullptr;
    int32_t sum = 0;
    for (int32_t i = 0; i < length; ++i) {
        sum += d->case_sensitive ? uint8_t(name[i]) : UpperByte(uint8_t(name[i]));
    }
    for (const TagEntry* e = table[sum % kKeywordBuckets]; e != nullptr; e = e->next) {
        if (e->length == length && SameUnderCaseRule(d, e->text, name, length)) return e;
    }
    return nullptr;
}

int32_t AddTagAttributes(LexerDefinition* d, int32_t index, const std::vector<std::string>& words) {
    if (words.empty() || d->words == nullptr) return 0;
    auto* tag =
        const_cast<TagEntry*>(FindTagEntry(d, index, words[0].data(), int32_t(words[0].size())));
    if (tag == nullptr) return 0;
    const std::string_view tag_name(tag->text, size_t(tag->length));
    // Ignores case whatever the definition's rule is, so the special tags and attributes are known
    // in any spelling.
    auto same = [&](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (UpperByte(uint8_t(a[i])) != UpperByte(uint8_t(b[i]))) return false;
        }
        return true;
    };
    // The tag's flags come before the attribute loop because the marks depend on them: for "script
    // language" the tag is flagged first and LANGUAGE then gets kAttrScriptLanguage. LANGUAGE on
    // an unflagged tag is stored without a mark.
    if (same(tag_name, "SCRIPT")) tag->flags |= kTagScript;
    if (same(tag_name, "JAVA")) tag->flags |= kTagJava;
    if (tag_name == "%") tag->flags |= kTagPercent;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string name = CaseCopy(d, words[i], false);
        if (name.empty()) continue;
        auto* a = new (std::nothrow) TagAttribute{};
        if (a == nullptr) return kErrLexerOutOfMemory;
        d->words->attributes.emplace_back(a);
        a->name = AllocKeywordText(d->words, name);
        if (a->name == nullptr) return kErrLexerOutOfMemory;
        a->length = int32_t(name.size());
        if (same(name, "LANGUAGE") && (tag->flags & kTagScript)) a->marks |= kAttrScriptLanguage;
        if (same(name, "LANGUAGE") && (tag->flags & kTagPercent)) a->marks |= kAttrPercentLanguage;
        if (same(name, "TYPE") && (tag->flags & kTagJava)) a->marks |= kAttrJavaType;
        // Attributes are added to those of earlier calls, newest first. If memory runs out, the
        // ones already linked stay.
        a->next = tag->attributes;
        tag->attributes = a;
    }
    return 0;
}

// The tag must not be null; its attributes form one plain list, walked from the newest.
const TagAttribute* FindTagAttribute(const LexerDefinition* d, const TagEntry* tag,
                                     const char* name, int32_t length) {
    for (const TagAttribute* a = tag->attributes; a != nullptr; a = a->next) {
        if (a->length == length && SameUnderCaseRule(d, a->name, name, length)) return a;
    }
    return nullptr;
}

}  // namespace engine
