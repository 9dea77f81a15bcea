// The coloring context shared by the scanners of one pass (internal to the coloring
// engine): the definition in force, the embedded-language and tag state carried between the
// lines of a pass, and the line being scanned.
//
// Line invariant while scanning: line_start <= cur <= line_end + 1; *line_end == 0, and the
// work copy holds kLinePadding zero bytes past the line's end, so a scanner may look a few
// bytes ahead without testing the length first.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/chars.h"
#include "engine/display/coloring/lexer_definition.h"
#include "engine/display/coloring/lexer_words.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kLinePadding = 16;

struct ColorScanContext {
    LexerDefinition* def = nullptr;   // in force
    LexerDefinition* host = nullptr;  // non-null while inside an embedded language
    uint8_t embedded_bits = 0;        // (slot + 1) << 5 while embedded

    char* line_start = nullptr;
    char* cur = nullptr;
    char* line_end = nullptr;
    uint8_t* colors = nullptr;   // null in the state pass
    const uint8_t* color_map = nullptr;
    int32_t result = 0;
    bool stop = false;  // the state pass has what it needs from this line

    LexerDefinition* server_script = nullptr;
    LexerDefinition** server_script_out = nullptr;
    bool use_embedded_map = false;

    // HTML tags and embedded languages.
    const TagEntry* pending_tag = nullptr;
    uint8_t pending_tag_flags = 0;  // the pending tag's marks as this tag's attributes left them
    char pending_quote = 0;
    int32_t pending_record = 0;
    char pending_language[kLexerNameSize] = {};
    char heredoc_terminator[kLexerNameSize] = {};
    const TagEntry* saved_tag = nullptr;
    uint8_t saved_tag_flags = 0;
    char saved_quote = 0;
    int32_t saved_record = 0;
    int32_t saved_result = 0;
    int32_t next_line_bits = -1;  // a here-document found on this line: the next line's bits

    bool after_define = false;
    std::vector<char> work;
};

// The one coloring context of the process (defined in color_line.cc).
extern ColorScanContext g_scan_context;
inline ColorScanContext& ScanContext() {
    return g_scan_context;
}

// ---- Painting ------------------------------------------------------------------------------
//
// A coloring pass fills the line with the plain color first (and again from the current
// place whenever the color map changes inside the line), so painting plain text costs
// nothing: every character is painted at most once, in order, and what is not painted
// otherwise stays plain.

// Sets the `n` colors at `out`, writing nothing outside them. Runs are mostly a word or a line
// long: up to four 16-byte stores that may overlap cover them without a loop or a library call.
inline void FillColors(uint8_t* out, uint8_t color, size_t n) {
    if (n > 64) {
        std::memset(out, color, n);
    } else if (n >= 16) {
        uint8_t piece[16];
        std::memset(piece, color, 16);
        const size_t second = n - 16 < 16 ? n - 16 : 16;
        const size_t third = n - 16 < 32 ? n - 16 : 32;
        std::memcpy(out, piece, 16);
        std::memcpy(out + second, piece, 16);
        std::memcpy(out + third, piece, 16);
        std::memcpy(out + n - 16, piece, 16);
    } else if (n >= 8) {
        const uint64_t piece = 0x0101010101010101ull * color;
        std::memcpy(out, &piece, 8);
        std::memcpy(out + n - 8, &piece, 8);
    } else if (n >= 4) {
        const uint32_t piece = 0x01010101u * color;
        std::memcpy(out, &piece, 4);
        std::memcpy(out + n - 4, &piece, 4);
    } else if (n > 0) {
        out[0] = color;
        out[n / 2] = color;
        out[n - 1] = color;
    }
}

inline void RefillPlain(ColorScanContext& x) {
    if (x.colors != nullptr && x.cur < x.line_end) {
        FillColors(x.colors + (x.cur - x.line_start), x.color_map[kSlotPlain],
                   size_t(x.line_end - x.cur));
    }
}

inline void Paint(ColorScanContext& x, const char* from, const char* to, int32_t slot) {
    if (slot == kSlotPlain) return;
    if (x.colors != nullptr && to > from) {
        FillColors(x.colors + (from - x.line_start), x.color_map[slot], size_t(to - from));
    }
}

// What painting reads from the context, held in registers by the main loop: a store to the
// color buffer may alias the context, whose fields would otherwise be loaded again after it.
// The buffer and the line stay for the whole line; the color map is read again after each
// scanner the main loop calls (entering or leaving embedded text changes it).
struct LinePaint {
    uint8_t* colors;  // null in the state pass
    const char* line_start;
    const char* line_end;
    const uint8_t* color_map = nullptr;
};

// Paint for the main loop, where nothing from `from` to the line's end is painted yet (the
// line is painted in order). A run of up to 16 characters with 16 more of the line after it
// is one 16-byte store of its color and one of the plain color after it, which restores what
// the first covered beyond the run: the same stores whatever the run's length, so the
// processor has no length to guess.
inline void PaintAhead(const LinePaint& l, const char* from, const char* to, int32_t slot) {
    if (slot == kSlotPlain || l.colors == nullptr) return;
    uint8_t* out = l.colors + (from - l.line_start);
    const size_t n = size_t(to - from);
    if (n <= 16 && l.line_end - to >= 16) {
        uint8_t piece[16];
        std::memset(piece, l.color_map[slot], 16);
        std::memcpy(out, piece, 16);
        std::memset(piece, l.color_map[kSlotPlain], 16);
        std::memcpy(out + n, piece, 16);
        return;
    }
    if (to > from) FillColors(out, l.color_map[slot], n);
}

inline int32_t ColumnOf(const ColorScanContext& x, const char* at) {
    return int32_t(at - x.line_start) + 1;
}
inline bool MatchKeywordText(const LexerDefinition* d, const KeywordEntry* e, const char* text) {
    if (d->case_sensitive || e->exact_case) {
        for (int32_t i = 0; i < e->length; ++i) {
            if (e->text[i] != text[i]) return false;
        }
        return true;
    }
    for (int32_t i = 0; i < e->length; ++i) {
        if (uint8_t(e->text[i]) != UpperByte(uint8_t(text[i]))) return false;
    }
    return true;
}
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
inline bool IsDigitByte(uint8_t c) {
    return c >= '0' && c <= '9';
}
inline bool IsHexDigitByte(uint8_t c) {
    return IsDigitByte(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Where the number that begins at `start` ends, under the definition's style word A; `p` is just
// after its first character. Inlined into the main loop, which keeps its place in a register.
inline char* NumberEnd(uint32_t style_a, const char* start, char* p) {
    bool exponent_sign_allowed = true;
    if (start[0] == '0' && (style_a & kStyleXHex) && (*p == 'x' || *p == 'X')) {
        ++p;
        exponent_sign_allowed = false;
    }
    for (;;) {
        const uint8_t c = uint8_t(*p);
        if (IsHexDigitByte(c) || c == '.' || (c == '_' && (style_a & kStyleUnderlineInt)) ||
            (c == '#' && (style_a & kStylePoundBase))) {
            ++p;
            if ((c == 'e' || c == 'E') && exponent_sign_allowed && (*p == '+' || *p == '-')) {
                ++p;
                exponent_sign_allowed = false;
            }
            continue;
        }
        break;
    }
    const uint8_t c = uint8_t(*p);
    if (((style_a & kStyleHexH) && (c == 'H' || c == 'h')) ||
        ((style_a & kStyleOctQ) && (c == 'Q' || c == 'q')) ||
        ((style_a & kStyleOctO) && (c == 'O' || c == 'o'))) {
        ++p;
    }
    return p;
}

// ---- Scanners (char_scanners.cc) -------------------------------------------------------------

// Runs the scanner of the character just consumed (x.cur - 1).
void RunScanner(ColorScanContext& x, ScannerKind kind);
void ScanIdentifier(ColorScanContext& x);

// Whether the keyword's text is the `length` bytes at `word`, a place in the line's work copy
// where eight bytes may be read (kLinePadding): short words are compared in one step with the
// entry's head, instead of a loop whose end the processor cannot foresee and a load of the text.
inline bool SameWordBytes(const KeywordEntry* e, const char* word, int32_t length) {
    static_assert(kLinePadding >= 8);
    if (std::endian::native != std::endian::little || length > 8)
        return std::memcmp(e->text, word, size_t(length)) == 0;
    uint64_t y = 0;
    std::memcpy(&y, word, 8);
    const uint64_t mask = length == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * length)) - 1;
    return ((e->head ^ y) & mask) == 0;
}

// False when no word of the identifier buckets can be a scanned identifier of `length`
// characters whose identifier-map values add up to `hash` (the definition has a keyword table):
// most identifiers are no keyword, and are known as such without the hash chain.
inline bool MayBeIdentifierWord(const LexerDefinition* d, uint32_t hash, int32_t length) {
    const uint32_t bit = IdentifierWordBit(hash, length);
    return (d->words->identifier_word_bits[bit / 64] >> (bit % 64)) & 1;
}

// Whether QuickIdentifier may stand in for ScanIdentifier: a coloring pass (the state pass
// looks for comment delimiters only), outside embedded text (whose "%>" may end a word), and a
// definition without Z'..' hex literals. Read again whenever a scanner may have changed them.
inline bool QuickIdentifiersAllowed(const ColorScanContext& x, const LinePaint& paint) {
    return paint.colors != nullptr && x.host == nullptr && !(x.def->style_a & kStyleZqHex);
}

// Whether the scanned identifier of `length` characters at `word` whose identifier-map values
// add up to `sum` is the word of `q` (a decided entry, or empty). Eight bytes may be read at
// `word` (kLinePadding); the head is compared under a mask of the word's length.
inline bool IsQuickWord(const QuickWord& q, const char* word, int32_t length, uint32_t sum) {
    static_assert(kLinePadding >= 8);
    if constexpr (std::endian::native != std::endian::little) {
        return q.length == length && q.sum == sum && std::memcmp(&q.head, word, q.length) == 0;
    }
    uint64_t y = 0;
    std::memcpy(&y, word, 8);
    const uint64_t differs = (q.head ^ y) << ((64 - 8 * q.length) & 63);
    return q.length == length && q.sum == sum && differs == 0;
}

// The end of QuickIdentifier for an identifier from `start` to `p` that is no keyword: a
// function name when "(" follows, with IDPARENFUNCTION.
inline char* FunctionNameEnd(const ColorScanContext& x, const LinePaint& paint, const char* start,
                             char* p) {
    if (!(x.def->style_b & kStyleIdParenFunction)) return p;
    char* q = p;
    if (!x.after_define) {
        while (IsBlank(*q)) ++q;
    }
    if (*q == '(') PaintAhead(paint, start, p, kSlotFunction);
    return q;
}

// QuickIdentifier where the quick word table leaves the answer to the word's hash chain.
char* ChainedIdentifier(const ColorScanContext& x, const LinePaint& paint, char* start, char* p,
                        uint32_t hash);

// Where the identifier ends, `p` being just after its first character; adds the identifier-map
// values of its characters from `p` on to *sum. Two characters a step, which halves the loop's
// own work on long words. The second may lie past the zero byte that ends every identifier at
// the latest: in the padding.
inline char* IdentifierEnd(const uint8_t* id_map, char* p, uint32_t* sum) {
    for (;;) {
        const uint8_t v = id_map[uint8_t(p[0])];
        const uint8_t w = id_map[uint8_t(p[1])];
        if (v == 0) return p;
        *sum += v;
        if (w == 0) return p + 1;
        *sum += w;
        p += 2;
    }
}

// The identifier scanner's common cases, inlined into the main loop: `p` is just after the
// identifier's first character. A word that is no keyword, or a keyword without a comment
// delimiter's tests or a word flag, is painted as ScanIdentifier paints it; the answer is where
// ScanIdentifier leaves x.cur. Anything else answers null and is left to ScanIdentifier.
inline char* QuickIdentifier(const ColorScanContext& x, const LinePaint& paint, char* p) {
    const LexerDefinition* d = x.def;
    char* start = p - 1;
    const uint8_t* id_map = d->id_map;
    uint32_t hash = id_map[uint8_t(*start)];
    p = IdentifierEnd(id_map, p, &hash);
    const int32_t length = int32_t(p - start);
    if (d->words != nullptr) {
        const QuickWord& q = d->words->quick_words[QuickWordIndex(hash, length)];
        if (q.length == kQuickWordUndecided) return ChainedIdentifier(x, paint, start, p, hash);
        if (IsQuickWord(q, start, length, hash)) {
            PaintAhead(paint, start, p, q.slot);
            return p;
        }
    }
    return FunctionNameEnd(x, paint, start, p);
}
void ScanSymbol(ColorScanContext& x);
// Strings continued from the line before: from the line start.
void ContinueDoubleQuoted(ColorScanContext& x);
void ContinueSingleQuoted(ColorScanContext& x);

// ---- Comments (comment_scanner.cc) -----------------------------------------------------------

// Starts comment `number` (0 a line comment) whose delimiter runs from `start` to `after`.
void BeginComment(ColorScanContext& x, char* start, char* after, int32_t number);
// Continues multi-line comment `index` at `depth` from x.cur; paints from `start`.
void ScanMlComment(ColorScanContext& x, const char* start, int32_t depth, int32_t index);
bool CheckFollowedBy(ColorScanContext& x, const MlCommentRecord& m, const char* place);
bool CheckPrecededByBlank(const ColorScanContext& x, const char* place);
// 0 no match, 1-4 a record opens that multi-line comment at x.cur, 5 the line is a comment.
int32_t CheckColumnComments(ColorScanContext& x);
// The preprocessor word at x.cur (at the line start after blanks), if there is one.
void ScanPreprocessorWord(ColorScanContext& x);

// ---- Embedded languages (embedded_languages.cc) ----------------------------------------------

// Enters slot `slot` of the host; true when a pending tag of the host was saved on entry.
bool EnterEmbeddedSlot(ColorScanContext& x, int32_t slot);
void LeaveEmbeddedSlot(ColorScanContext& x);
int32_t AssignEmbeddedSlot(ColorScanContext& x, const char* name, bool here_document);
// At a "<" or "%" inside embedded text of an HTML host: leaves the language when its end is
// here and returns true (the character is then scanned by the host).
bool LeaveEmbeddedAtEnd(ColorScanContext& x, char* at);
// A line comment inside embedded text of an HTML host: ends it at "</script" or "</server".
bool EndLineCommentAtScriptEnd(ColorScanContext& x, char* start);
// A multi-line comment of an HTML definition: its tag, or an ordinary comment.
void BeginHtmlTag(ColorScanContext& x, char* start, char* after, int32_t number);
// Goes on with the pending tag from x.cur.
void ContinueTag(ColorScanContext& x);
// Whole-line cases of embedded text: the line is done, is scanned as usual, or goes on
// from x.cur in the main loop (the embedded text ended on it).
enum class EmbeddedLine { kDone, kScan, kResume };
EmbeddedLine ColorEmbeddedLine(ColorScanContext& x);
// The state pass's here-document search on a line of the host.
void FindHereDocument(ColorScanContext& x);
// The state pass at a Perl "format" keyword; true when a format block starts.
bool StartFormatBlock(ColorScanContext& x, const char* word_start);

}  // namespace engine
