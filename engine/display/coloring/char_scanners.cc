// The per-character scanners: identifiers and keywords, symbols, numbers and strings. Each is
// entered with its first character consumed (x.cur - 1), paints from there and leaves x.cur
// after what it took.
//
// Keyword look-up is one running sum over the identifier map and a short chain walk; symbols
// are looked up by their first character only, longest match winning. The state pass (no
// colors) looks up comment delimiters only: other words cannot change the state, and so a
// longer symbol cannot hide a comment start from it.
#include <cstring>

#include "common/chars.h"
#include "engine/display/coloring/lexer_words.h"
#include "engine/display/coloring/scan_context.h"

namespace engine {

namespace {

// Fixed ASCII letters, digits and underscore, whatever the definition's id_map holds; the Perl
// name rules below rely on it.
bool IsNameChar(uint8_t c) {
    return IsDigitByte(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The style is tested on the host because x.def is the embedded language's definition while
// embedded text is scanned.
bool InHtmlHost(const ColorScanContext& x) {
    return x.host != nullptr && (x.host->style_b & kStyleHtml);
}

// The kind-5 test of a comment delimiter found at `place`.
bool PassesCommentTest(ColorScanContext& x, const KeywordEntry* e, const char* place) {
    if (e->kind != kKindCommentDelimiter) return true;
    // Comment number 0 is a line comment, whose only extra condition is the blank before it. Other
    // numbers are one-based, so number 1 uses ml_comments[0].
    if (e->comment_number == 0) return !e->preceded_by_blank || CheckPrecededByBlank(x, place);
    return CheckFollowedBy(x, x.def->ml_comments[e->comment_number - 1], place);
}

// Picks the chain by the hash modulo the bucket count and returns the first entry that passes. The
// hash is a sum, so words of the same letters in another order share a chain and only the text
// comparison separates them.
const KeywordEntry* FindIdentifierEntry(ColorScanContext& x, const char* start, int32_t length,
                                        uint32_t hash) {
    const LexerDefinition* d = x.def;
    if (d->words == nullptr || !MayBeIdentifierWord(d, hash, length)) return nullptr;
    for (const KeywordEntry* e = d->words->buckets[hash % uint32_t(kIdentifierBuckets)];
         e != nullptr; e = e->next) {
        if (e->length != length || !MatchKeywordText(d, e, start)) continue;
        if (x.colors == nullptr && e->kind != kKindCommentDelimiter) continue;
        // A delimiter that fails its test is skipped rather than ending the search, so a later
        // entry with the same text can still match.
        if (!PassesCommentTest(x, e, start)) continue;
        return e;
    }
    return nullptr;
}

// A Z or z directly followed by "'": a hex literal to its closing quote.
void ScanZqHex(ColorScanContext& x, const char* start) {
    ++x.cur;  // the quote
    while (IsBlank(*x.cur) || IsHexDigitByte(uint8_t(*x.cur))) ++x.cur;
    // The closing quote is taken only if it is there. In z'1G the literal ends before the G, which
    // is then scanned normally.
    if (*x.cur == '\'') ++x.cur;
    Paint(x, start, x.cur, kSlotNumber);
}

// Perl "sub name": the name is plain when a quote, the line end, a blank, "#" or "{" follows.
void ScanPerlSubName(ColorScanContext& x) {
    char* p = x.cur;
    while (IsBlank(*p)) ++p;
    char* name = p;
    while (IsNameChar(uint8_t(*p))) ++p;
    // A quote after the name is a package separator. For "sub main'run" the text through the quote
    // is plain, and "run" is left for the main loop.
    if (*p == '\'') {
        Paint(x, x.cur, p + 1, kSlotPlain);
        x.cur = p + 1;
    } else if (p == x.line_end || IsBlank(*p) || *p == '#' || *p == '{') {
        Paint(x, x.cur, p, kSlotPlain);
        x.cur = p;
    } else {
        // Something else follows the name, as in "sub max(". Only the blanks are consumed, so the
        // name is scanned next as an ordinary word and may be a keyword.
        Paint(x, x.cur, name, kSlotPlain);
        x.cur = name;
    }
}

// Expects x.cur just after the word. The entry's kind serves directly as the color slot.
void PaintKeyword(ColorScanContext& x, char* start, const KeywordEntry* e) {
    Paint(x, start, x.cur, e->kind);
    // The rest of the line up to a semicolon is painted plain in one piece, so quotes and words in
    // it never reach their scanners.
    if (e->flags & kWordIncludeLike) {
        char* p = x.cur;
        while (p < x.line_end && *p != ';') ++p;
        Paint(x, x.cur, p, kSlotPlain);
        x.cur = p;
    } else if ((e->flags & kWordSub) && (x.def->style_b & kStylePerl)) {
        ScanPerlSubName(x);
    }
    // Read by PaintUnknownIdentifier for later words of the line; RunLine clears it before each
    // line.
    if (e->flags & kWordDefineLike) x.after_define = true;
}

// An identifier that is no keyword: a function name before "(" with IDPARENFUNCTION.
void PaintUnknownIdentifier(ColorScanContext& x, const char* start) {
    if (!(x.def->style_b & kStyleIdParenFunction)) {
        Paint(x, start, x.cur, kSlotPlain);
        return;
    }
    char* p = x.cur;
    // After a define-like word, blanks before the parenthesis matter: in "A(x)" the name A is a
    // function, while in "A (1)" it is plain. Elsewhere the blanks are skipped first, so both
    // forms count as a function.
    if (!x.after_define) {
        while (IsBlank(*p)) ++p;
    }
    Paint(x, start, x.cur, *p == '(' ? kSlotFunction : kSlotPlain);
    Paint(x, x.cur, p, kSlotPlain);
    x.cur = p;
}

bool MatchSymbolEntry(ColorScanContext& x, const KeywordEntry* e, const char* start) {
    const LexerDefinition* d = x.def;
    // An entry longer than what is left of the line must not match against the bytes after it.
    if (x.line_end - start < e->length) return false;
    // Column limits of line comments are checked during the search, so a delimiter outside its
    // columns cannot beat a shorter symbol. Those of multi-line comments are checked by ScanSymbol
    // after the choice.
    if (e->kind == kKindCommentDelimiter && e->comment_number == 0) {
        const int32_t column = ColumnOf(x, start);
        if (column < e->first_column || column > e->last_column) return false;
    }
    if (!MatchKeywordText(d, e, start)) return false;
    // An entry that starts with an identifier character must not be followed by another one, or it
    // would match the front of a longer word.
    return !(IsIdentifierChar(d, uint8_t(start[0])) &&
             IsIdentifierChar(d, uint8_t(start[e->length])));
}

void ScanNumberFrom(ColorScanContext& x, const char* start) {
    x.cur = NumberEnd(x.def->style_a, start, x.cur);
    Paint(x, start, x.cur, kSlotNumber);
}

// The rules for one kind of string, which let ScanQuotedString serve both quotes and both new and
// continued strings. The initializers below are positional, so the field order must match them.
struct QuoteOptions {
    char quote;
    bool backslash;
    bool doubles;
    bool one_char;
    bool multiline;
    bool backslash_continued;
    int32_t continuation;
    bool terminate;
    bool triple;
};

QuoteOptions DoubleQuoteOptions(const LexerDefinition* d, bool triple) {
    const uint32_t a = d->style_a;
    // The multi-line styles share a bit with the plain quote style, so they are compared with the
    // whole mask; a nonzero test would be true for any definition with that quote. Triple quotes
    // imply multi-line.
    return {'"',
            (a & kStyleDqBackslash) != 0,
            (a & kStyleDqDoubles) != 0,
            (a & kStyleDqLen1) != 0,
            (a & kStyleDqMultiline) == kStyleDqMultiline || triple,
            (a & kStyleDqBackslashMl) == kStyleDqBackslashMl,
            kStateDoubleQuoted,
            (d->style_b & kStyleDqTerminate) != 0,
            triple};
}
QuoteOptions SingleQuoteOptions(const LexerDefinition* d, bool triple) {
    const uint32_t a = d->style_a;
    return {'\'',
            (a & kStyleSqBackslash) != 0,
            (a & kStyleSqDoubles) != 0,
            (a & kStyleSqLen1) != 0,
            (a & kStyleSqMultiline) == kStyleSqMultiline || triple,
            (a & kStyleSqBackslashMl) == kStyleSqBackslashMl,
            kStateSingleQuoted,
            (d->style_b & kStyleSqTerminate) != 0,
            triple};
}

// Walks a string from x.cur (after its opening quote, or at the line start when continued)
// and paints it from `start`.
void ScanQuotedString(ColorScanContext& x, const char* start, const QuoteOptions& o) {
    bool closed = false;
    const char q = o.quote;
    // Closes only if the quote is the second character on, as in 'a'. For 'ab' nothing more is
    // consumed, so the text after the opening quote is scanned normally, and no state is carried
    // to the next line.
    if (o.one_char) {
        if (x.cur < x.line_end && x.cur[1] == q) {
            x.cur += 2;
            closed = true;
        }
    } else {
        while (x.cur < x.line_end) {
            const char c = *x.cur;
            if (c == '\\' && (o.backslash || o.backslash_continued)) {
                // A backslash as the last character has nothing to escape. It carries the string
                // to the next line if either multi-line rule is set.
                if (x.cur + 1 >= x.line_end) {
                    ++x.cur;
                    if (o.multiline || o.backslash_continued) x.result = o.continuation;
                    break;
                }
                // Skipping two characters keeps an escaped quote from closing the string. When
                // only backslash continuation is on, a backslash inside the line is an ordinary
                // character and falls through.
                if (o.backslash) {
                    x.cur += 2;
                    continue;
                }
            }
            if (c != q) {
                ++x.cur;
                continue;
            }
            // One or two quotes inside a triple-quoted string are stepped over singly; only three
            // in a row within the line close it.
            if (o.triple) {
                if (x.cur[1] == q && x.cur[2] == q && x.cur + 2 < x.line_end) {
                    x.cur += 3;
                    closed = true;
                    break;
                }
                ++x.cur;
                continue;
            }
            // A doubled quote stands for a quote in the text: "a""b" is one string that ends at
            // its last quote.
            if (o.doubles && x.cur[1] == q && x.cur + 1 < x.line_end) {
                x.cur += 2;
                continue;
            }
            ++x.cur;
            closed = true;
            break;
        }
        if (!closed && o.multiline) x.result = o.continuation;
    }
    // The state pass needs only x.cur and x.result, and both are final here.
    if (x.colors == nullptr) return;
    if (!closed && o.terminate) {
        Paint(x, start, x.cur, kSlotPlain);
        return;
    }
    // A hex suffix, as in 'FF'x, takes the string's color, but only after a closed string.
    if (closed && (x.def->style_a & kStyleRexxHex) && (*x.cur == 'x' || *x.cur == 'X')) ++x.cur;
    Paint(x, start, x.cur, kSlotString);
}

void ScanDoubleQuote(ColorScanContext& x) {
    const char* start = x.cur - 1;
    bool triple = false;
    // Needs two more quotes after the first. An empty string has only one more, so it goes through
    // the normal walk.
    if ((x.def->style_b & kStyleDqMlTriples) && x.cur[0] == '"' && x.cur[1] == '"') {
        x.cur += 2;
        triple = true;
    }
    ScanQuotedString(x, start, DoubleQuoteOptions(x.def, triple));
}

void ScanSingleQuote(ColorScanContext& x) {
    const char* start = x.cur - 1;
    // The test against line_start keeps start[-1] inside the line. In "main'run" the quote follows
    // a name character, so it opens no string.
    if ((x.def->style_b & kStylePerl) && start > x.line_start) {
        const uint8_t before = uint8_t(start[-1]);
        if (before == '&' || IsNameChar(before)) {
            // A package separator: the quote and the name after it are plain.
            while (IsNameChar(uint8_t(*x.cur))) ++x.cur;
            Paint(x, start, x.cur, kSlotPlain);
            return;
        }
    }
    bool triple = false;
    if ((x.def->style_b & kStyleSqMlTriples) && x.cur[0] == '\'' && x.cur[1] == '\'') {
        x.cur += 2;
        triple = true;
    }
    ScanQuotedString(x, start, SingleQuoteOptions(x.def, triple));
}

void ScanAmpersand(ColorScanContext& x) {
    const char* start = x.cur - 1;
    const uint32_t a = x.def->style_a;
    const char c = *x.cur;
    // Digits end at the first one outside the base: &O178 is painted up to the 7, and the 8 is
    // scanned separately.
    if ((a & kStyleAmpOct) && (c == 'O' || c == 'o')) {
        ++x.cur;
        while (*x.cur >= '0' && *x.cur <= '7') ++x.cur;
    } else if ((a & kStyleAmpHex) && (c == 'H' || c == 'h')) {
        ++x.cur;
        while (IsHexDigitByte(uint8_t(*x.cur))) ++x.cur;
    } else {
        // x.cur has not moved, so ScanSymbol still finds the ampersand at x.cur - 1.
        ScanSymbol(x);
        return;
    }
    Paint(x, start, x.cur, kSlotNumber);
}

}  // namespace

// Looks up a word whose end and hash are already known, without changing the context. A null
// return means that nothing was painted and the word needs the full scan, as delimiters and
// flagged words have effects beyond their color.
char* ChainedIdentifier(const ColorScanContext& x, const LinePaint& paint, char* start, char* p,
                        uint32_t hash) {
    const LexerDefinition* d = x.def;
    const int32_t length = int32_t(p - start);
    const KeywordEntry* e = MayBeIdentifierWord(d, hash, length)
                                ? d->words->buckets[hash % uint32_t(kIdentifierBuckets)]
                                : nullptr;
    for (; e != nullptr; e = e->next) {
        if (e->length != length) continue;
        const bool same = d->case_sensitive || e->exact_case ? SameWordBytes(e, start, length)
                                                             : MatchKeywordText(d, e, start);
        if (!same) continue;
        // The first entry that matches decides; only a plain keyword is painted here.
        if (e->kind == kKindCommentDelimiter || e->flags != 0) return nullptr;
        PaintAhead(paint, start, p, e->kind);
        return p;
    }
    return FunctionNameEnd(x, paint, start, p);
}

// Finds the end of the word and its hash in one walk, looks it up, then paints it as unknown,
// starts a comment or hands it to PaintKeyword.
void ScanIdentifier(ColorScanContext& x) {
    char* start = x.cur - 1;
    const LexerDefinition* d = x.def;
    const uint8_t first = uint8_t(*start);
    if ((d->style_a & kStyleZqHex) && (first == 'Z' || first == 'z') && *x.cur == '\'') {
        ScanZqHex(x, start);
        return;
    }
    const uint8_t* id_map = d->id_map;
    // Each character adds its map value, and a value of 0 ends the word. With values 3, 1 and 4
    // the hash is 8.
    uint32_t hash = id_map[first];
    char* p = x.cur;
    for (uint8_t v = id_map[uint8_t(*p)]; v != 0; v = id_map[uint8_t(*++p)]) hash += v;
    x.cur = p;
    if (InHtmlHost(x) && x.cur - 1 > start && x.cur[-1] == '%' && *x.cur == '>') {
        --x.cur;  // "%>" ends server script: the "%" is not part of the word
        // The hash must describe the shortened word, or the look-up would search the wrong chain.
        // The length test above keeps a lone percent sign from becoming an empty word.
        hash -= d->id_map[uint8_t('%')];
    }
    const int32_t length = int32_t(x.cur - start);
    if (x.colors == nullptr && (d->style_b & kStylePerl) && StartFormatBlock(x, start)) return;
    const KeywordEntry* e = FindIdentifierEntry(x, start, length, hash);
    if (e == nullptr) {
        PaintUnknownIdentifier(x, start);
        return;
    }
    if (e->kind == kKindCommentDelimiter) {
        const int32_t column = ColumnOf(x, start);
        // A word delimiter outside its columns is plain text, not a keyword.
        if (column >= e->first_column && column <= e->last_column) {
            BeginComment(x, start, x.cur, e->comment_number);
        } else {
            Paint(x, start, x.cur, kSlotPlain);
        }
        return;
    }
    PaintKeyword(x, start, e);
}

void ScanSymbol(ColorScanContext& x) {
    char* start = x.cur - 1;
    const LexerDefinition* d = x.def;
    const uint8_t c = uint8_t(*start);
    // Comes before the test for a missing word table, so that embedded text can end even when its
    // definition has no words.
    if (InHtmlHost(x) && (c == '<' || c == '%') && LeaveEmbeddedAtEnd(x, start)) return;
    if (d->words == nullptr) {
        Paint(x, start, x.cur, kSlotPlain);
        return;
    }
    if (d->scanners[c] == ScannerKind::kIdentifier) {
        ScanIdentifier(x);
        return;
    }
    // Symbol chains follow the identifier buckets, 128 of them. Keys 128 apart share one, such as
    // 60 and 188 (188 & 127 = 60), and the text comparison tells them apart.
    const uint8_t key = IsIdentifierChar(d, c) ? d->id_map[c] : c;
    const KeywordEntry* best = nullptr;
    for (const KeywordEntry* e = d->words->buckets[kIdentifierBuckets + (key & 127)]; e != nullptr;
         e = e->next) {
        // Only a strictly longer entry is tested, so the first of equal length stays. If a longer
        // one fails its tests, the shorter match is kept.
        if (best != nullptr && e->length <= best->length) continue;
        if (x.colors == nullptr && e->kind != kKindCommentDelimiter) continue;
        if (!MatchSymbolEntry(x, e, start) || !PassesCommentTest(x, e, start)) continue;
        best = e;
    }
    // The match would cut a word in two. Either the whole word is scanned as an identifier, or
    // just the first character is plain and scanning resumes after it.
    if (best != nullptr && IsIdentifierChar(d, uint8_t(start[best->length - 1])) &&
        IsIdentifierChar(d, uint8_t(start[best->length]))) {
        if (d->id_class[c] == 1) {
            ScanIdentifier(x);
        } else {
            Paint(x, start, x.cur, kSlotPlain);
        }
        return;
    }
    if (best == nullptr) {
        if (d->id_class[c] == 1) {
            ScanIdentifier(x);
        } else {
            Paint(x, start, x.cur, kSlotPlain);
        }
        return;
    }
    char* after = start + best->length;
    if (best->kind == kKindCommentDelimiter) {
        const int32_t column = ColumnOf(x, start);
        bool starts = false;
        if (best->comment_number == 0) {
            starts = column >= best->first_column && column <= best->last_column;
        } else {
            // Multi-line delimiters take their columns from the comment record, which may also
            // demand that the delimiter ends the line.
            const MlCommentRecord& m = d->ml_comments[best->comment_number - 1];
            starts = column >= m.first_column && column <= m.last_column &&
                     (!m.last_char || after == x.line_end);
        }
        if (starts) {
            BeginComment(x, start, after, best->comment_number);
        } else {
            // Only the first character is consumed, so the rest of the delimiter is scanned again
            // as ordinary text.
            Paint(x, start, x.cur, kSlotPlain);
        }
        return;
    }
    x.cur = after;
    Paint(x, start, after, best->kind);
}

void ContinueDoubleQuoted(ColorScanContext& x) {
    // The line state tells which quote is open but not whether it was tripled, so the definition's
    // style decides.
    const bool triple = (x.def->style_b & kStyleDqMlTriples) != 0;
    QuoteOptions o = DoubleQuoteOptions(x.def, triple);
    // A continued line has no opening quote before x.cur, so the one-character rule cannot apply.
    o.one_char = false;
    ScanQuotedString(x, x.line_start, o);
}

void ContinueSingleQuoted(ColorScanContext& x) {
    const bool triple = (x.def->style_b & kStyleSqMlTriples) != 0;
    QuoteOptions o = SingleQuoteOptions(x.def, triple);
    o.one_char = false;
    ScanQuotedString(x, x.line_start, o);
}

// Expects x.cur one past the character that chose the scanner; the cases rely on x.cur - 1 being
// that character.
void RunScanner(ColorScanContext& x, ScannerKind kind) {
    switch (kind) {
        case ScannerKind::kZero:
        case ScannerKind::kCopyChar:
            Paint(x, x.cur - 1, x.cur, kSlotPlain);
            return;
        case ScannerKind::kIdentifier:
            ScanIdentifier(x);
            return;
        case ScannerKind::kSymbol:
            ScanSymbol(x);
            return;
        case ScannerKind::kNumber:
            ScanNumberFrom(x, x.cur - 1);
            return;
        case ScannerKind::kDot:
            // ".5" is a number that includes its dot; any other dot is a symbol.
            if (IsDigitByte(uint8_t(*x.cur))) {
                ScanNumberFrom(x, x.cur - 1);
            } else {
                ScanSymbol(x);
            }
            return;
        case ScannerKind::kAmpersand:
            ScanAmpersand(x);
            return;
        case ScannerKind::kDollarHex: {
            const char* start = x.cur - 1;
            while (IsHexDigitByte(uint8_t(*x.cur))) ++x.cur;
            Paint(x, start, x.cur, kSlotNumber);
            return;
        }
        case ScannerKind::kDoubleQuote:
            ScanDoubleQuote(x);
            return;
        case ScannerKind::kSingleQuote:
            ScanSingleQuote(x);
            return;
        case ScannerKind::kBackslashEscape: {
            const char* start = x.cur - 1;
            // Taking the next character along keeps an escaped quote from opening a string. At the
            // line end there is none to take.
            if (x.cur < x.line_end) ++x.cur;
            Paint(x, start, x.cur, kSlotPlain);
            return;
        }
    }
}

}  // namespace engine
