// Comments: line comments, multi-line comments with nesting, comments that records open at
// fixed columns, and the preprocessor word at the start of a line.
//
// A multi-line comment is walked by stopping only at characters that begin a start or end
// delimiter (character flag 1). Nesting counts up to MaxCommentDepth of the record, so that the
// depth always fits the state byte without spelling a string state; a start found at the limit
// is passed over without counting.
#include <algorithm>
#include <cstring>

#include "common/chars.h"
#include "engine/display/coloring/lexer_words.h"
#include "engine/display/coloring/scan_context.h"

namespace engine {

namespace {

// Both ends are inclusive, and columns count from 1.
bool InColumns(int32_t column, int32_t first, int32_t last) {
    return column >= first && column <= last;
}

bool StartMatchesAt(ColorScanContext& x, const MlCommentRecord& m, const char* at) {
    // The length test comes first so that the comparison stays inside the line.
    return x.line_end - at >= m.start_length &&
           std::memcmp(at, m.start, size_t(m.start_length)) == 0 && CheckFollowedBy(x, m, at) &&
           InColumns(ColumnOf(x, at), m.first_column, m.last_column);
}

bool EndMatchesAt(const ColorScanContext& x, const MlCommentRecord& m, const char* at) {
    // A record without an end delimiter never matches here, so its comment runs on from line to
    // line. With last_char set, the delimiter ends the comment only as the last thing on the line.
    return m.end_length > 0 && x.line_end - at >= m.end_length &&
           std::memcmp(at, m.end, size_t(m.end_length)) == 0 &&
           (!m.last_char || at + m.end_length == x.line_end);
}

// The delimiter at `at` under the definition's case rule (records store it upper-cased when
// case does not matter).
bool DelimiterAt(const ColorScanContext& x, const LineCommentRecord& r, const char* at) {
    // Reads r.length characters without a bound; the caller has already made sure they fit.
    for (int32_t i = 0; i < r.length; ++i) {
        const uint8_t c = x.def->case_sensitive ? uint8_t(at[i]) : UpperByte(uint8_t(at[i]));
        if (c != uint8_t(r.delimiter[i])) return false;
    }
    return true;
}

bool MatchColumnCommentAt(const ColorScanContext& x, const LineCommentRecord& r, const char* at,
                          int32_t last) {
    const int32_t column = ColumnOf(x, at);
    // The whole delimiter has to fit: length 2 at column 7 with last column 7 would end in column
    // 8 and is refused.
    if (r.length == 0 || column + r.length - 1 > last) return false;
    if (!InColumns(column, r.first_column, r.last_column) || !DelimiterAt(x, r, at)) return false;
    // A delimiter made of letters must not be the beginning of a longer word: "REM" does not match
    // in "REMARK", while "//" matches before a letter. This reads the character after the
    // delimiter, possibly the one at line_end, so that byte must be readable.
    return !(IsIdentifierChar(x.def, uint8_t(at[r.length])) &&
             IsIdentifierChar(x.def, uint8_t(at[r.length - 1])));
}

}  // namespace

bool CheckPrecededByBlank(const ColorScanContext& x, const char* place) {
    return place == x.line_start || IsBlank(place[-1]);
}

bool CheckFollowedBy(ColorScanContext& x, const MlCommentRecord& m, const char* place) {
    const LexerDefinition* d = x.def;
    if (d->style_b & kStyleHtml) {
        if (m.tags == nullptr) return true;
        // The index comes from the record's address, so `m` has to be an element of the
        // definition's own array and not a copy.
        const int32_t index = int32_t(&m - d->ml_comments);
        const char* name = place + 1;
        const char* end = name;
        while (end < x.line_end && !IsBlank(*end) && (m.end_length == 0 || *end != m.end[0])) {
            ++end;
        }
        if (FindTagEntry(d, index, name, int32_t(end - name)) != nullptr) return true;
        // For "<%x" the collected name is "%x", which the table may not list, so a name beginning
        // with "%" is tried again as "%" alone.
        return *name == '%' && FindTagEntry(d, index, "%", 1) != nullptr;
    }
    if (!m.followed_by_given) return true;
    // A required following character cannot be the line end.
    if (place + 1 >= x.line_end) return false;
    return InCharSet(m.followed_by, uint8_t(place[1]));
}

// Expects x.cur behind the start delimiter, or at the line's beginning for a comment carried over,
// and a depth of at least 1. `start` only says where painting begins.
void ScanMlComment(ColorScanContext& x, const char* start, int32_t depth, int32_t index) {
    const LexerDefinition* d = x.def;
    const MlCommentRecord& m = d->ml_comments[index];
    const int32_t slot = m.color_slot >= 0   ? m.color_slot
                         : m.tags != nullptr ? kSlotKeyword
                                             : kSlotComment;
    const int32_t max_depth = MaxCommentDepth(index);
    // While only states are computed (no colors), a "<" also closes a level of a tag record,
    // provided no tag is being scanned in detail.
    const bool tag_level_ends_at_lt = x.colors == nullptr && (d->style_b & kStyleHtml) &&
                                      m.tags != nullptr && x.pending_tag == nullptr;
    bool ended = false;
    while (x.cur < x.line_end) {
        const char c = *x.cur;
        if (!(d->char_flags[uint8_t(c)] & kCharCommentDelimiter)) {
            ++x.cur;
            continue;
        }
        // The end is tested before the start, so a delimiter that serves as both closes the
        // comment instead of nesting.
        if (EndMatchesAt(x, m, x.cur)) {
            x.cur += m.end_length;
            if (--depth == 0) {
                ended = true;
                break;
            }
        } else if (tag_level_ends_at_lt && c == '<') {
            if (--depth == 0) {
                ended = true;  // the "<" is scanned again as the start of the next tag
                break;
            }
            ++x.cur;
        } else if (m.nesting && StartMatchesAt(x, m, x.cur)) {
            x.cur += m.start_length;
            if (depth < max_depth) ++depth;
        } else {
            ++x.cur;
        }
    }
    Paint(x, start, x.cur, slot);
    // Record and depth together form the state, so the next line can go on at the same level; 0
    // says the comment is closed.
    x.result = ended ? 0 : CommentState(index, depth);
}

// Number 0 is a line comment; a number n above 0 means the record ml_comments[n - 1].
void BeginComment(ColorScanContext& x, char* start, char* after, int32_t number) {
    if (number == 0) {
        // In a script inside HTML, the end tag wins over the line comment that contains it, so
        // that the host gets control back on this line.
        if (x.host != nullptr && (x.host->style_b & kStyleHtml) &&
            EndLineCommentAtScriptEnd(x, start)) {
            return;
        }
        Paint(x, start, x.line_end, kSlotComment);
        x.cur = x.line_end;
        if (x.colors != nullptr) {
            x.result = kStateLineComment;
        } else {
            // A line comment ends with its line, so for the state pass nothing after it can matter
            // and the scan stops.
            x.result = 0;
            x.stop = true;
        }
        return;
    }
    if (x.def->style_b & kStyleHtml) {
        BeginHtmlTag(x, start, after, number);
        return;
    }
    x.cur = after;
    ScanMlComment(x, start, 1, number - 1);
}

// Returns 0 when no record applies, the number of the comment to begin at x.cur, or 5 when the
// whole line has been painted as comment. The first record that applies wins, so their order
// matters.
int32_t CheckColumnComments(ColorScanContext& x) {
    const LexerDefinition* d = x.def;
    const int32_t length = int32_t(x.line_end - x.line_start);
    for (int32_t i = 0; i < d->line_comment_count; ++i) {
        const LineCommentRecord& r = d->line_comments[i];
        if (r.first_column > length) continue;
        const int32_t last = std::min(r.last_column, length);
        const char* place = nullptr;
        if (r.mode == kColumnLeading) {
            const char* p = x.line_start + r.first_column - 1;
            // In this mode only blanks may stand between the first column and the delimiter.
            const char* stop = x.line_start + last;
            while (p < stop && IsBlank(*p)) ++p;
            if (p < stop && MatchColumnCommentAt(x, r, p, last)) place = p;
        } else {
            // In the other mode the first place in the column range holding the delimiter's first
            // character is taken; the rest of the delimiter is not compared.
            const uint8_t want = uint8_t(r.delimiter[0]);
            for (const char* p = x.line_start + r.first_column - 1; p < x.line_start + last; ++p) {
                const uint8_t c = d->case_sensitive ? uint8_t(*p) : UpperByte(uint8_t(*p));
                if (c == want) {
                    place = p;
                    break;
                }
            }
        }
        if (place == nullptr) continue;
        // The comment itself is left to the caller: the text before it is painted plain and x.cur
        // stops at the delimiter.
        if (r.opens_comment != 0) {
            Paint(x, x.line_start, place, kSlotPlain);
            x.cur = const_cast<char*>(place);
            return r.opens_comment;
        }
        Paint(x, x.line_start, x.line_end, kSlotComment);
        x.cur = x.line_end;
        return 5;
    }
    return 0;
}

void ScanPreprocessorWord(ColorScanContext& x) {
    const LexerDefinition* d = x.def;
    if (d->words == nullptr) return;
    char* intro = x.cur;
    const int32_t intro_length = d->introducer[1] != 0 ? 2 : 1;
    // Blanks between introducer and word are dropped, so "#  define" is looked up as "#define".
    const char* word = intro + intro_length;
    while (IsBlank(*word)) ++word;
    const char* word_end = word;
    while (d->id_map[uint8_t(*word_end)] != 0) ++word_end;
    // The introducer joined to the word, as the table stores preprocessor words.
    char joined[kMaxKeywordLength + 3];
    int32_t n = 0;
    for (int32_t i = 0; i < intro_length; ++i) joined[n++] = intro[i];
    for (const char* p = word; p < word_end && n < kMaxKeywordLength + 2; ++p) joined[n++] = *p;
    int32_t hash = 0;
    // The hash is the sum over introducer and word, and must be formed as it was when the table
    // was filled, or the entry sits in another bucket.
    for (int32_t i = 0; i < intro_length; ++i) hash += KeywordHashChar(d, uint8_t(intro[i]));
    for (const char* p = word; p < word_end; ++p) hash += d->id_map[uint8_t(*p)];
    const KeywordEntry* found = nullptr;
    for (const KeywordEntry* e = d->words->buckets[hash % kIdentifierBuckets]; e != nullptr;
         e = e->next) {
        if (e->length != n || !MatchKeywordText(d, e, joined)) continue;
        // The state pass looks only for words that begin comments; the others just bring color.
        if (x.colors == nullptr && e->kind != kKindCommentDelimiter) continue;
        if (e->kind == kKindCommentDelimiter) {
            const bool ok = e->comment_number == 0
                                ? (!e->preceded_by_blank || CheckPrecededByBlank(x, intro))
                                : CheckFollowedBy(x, d->ml_comments[e->comment_number - 1], intro);
            // A candidate that fails its neighbor test does not end the search, since a later
            // entry in the bucket may have the same text.
            if (!ok) continue;
        }
        found = e;
        break;
    }
    if (found == nullptr) return;  // the scan restarts at the introducer
    char* end = const_cast<char*>(word_end);
    if (found->kind == kKindCommentDelimiter) {
        // Outside its columns the word begins no comment and is painted plain, and scanning goes
        // on behind it.
        if (InColumns(ColumnOf(x, intro), found->first_column, found->last_column)) {
            BeginComment(x, intro, end, found->comment_number);
            return;
        }
        Paint(x, intro, end, kSlotPlain);
        x.cur = end;
        return;
    }
    // For ordinary words the entry's kind is also the color slot.
    Paint(x, intro, end, found->kind);
    x.cur = end;
    if (found->flags & kWordIncludeLike) {
        char* p = x.cur;
        while (IsBlank(*p)) ++p;
        Paint(x, x.cur, p, kSlotPlain);
        x.cur = p;
        // The file name is passed over as one piece, so that "//" in "<sys//a.h>" is not taken for
        // a comment. Without a ">" it reaches to the line end.
        if (*p == '<') {
            while (p < x.line_end && *p != '>') ++p;
            if (p < x.line_end) ++p;
            Paint(x, x.cur, p, kSlotPlain);
            x.cur = p;
        }
    }
    if (found->flags & kWordDefineLike) x.after_define = true;
}

}  // namespace engine
