// The parsed color-coding definition of one language (`LexerDefinition`) and the records it
// is made of: keyword entries in hashed chains, multi-line and line comment records, HTML tag
// entries with their attributes, and the seven embedded-language slots.
//
// A definition is a plain record kept in the lexer registry's handle table (lexer_registry.h);
// it never moves and is never freed. Everything it owns beyond its fixed fields (keyword and
// tag chains and their texts) lives in one LexerWords store that a re-parse frees whole.
//
// The start state of a line (`LineLexState`, one byte):
//   bits 0-4  0 normal text; 1-28 inside multi-line comment or tag: bits 0-2 the nesting depth
//             (1-5), bits 3-4 the comment record index (0-3); 29 inside a double-quoted and 30
//             inside a single-quoted multi-line string (31 reads as 30)
//   bits 5-7  0 for the definition's own text, else embedded slot + 1
// Record index 3 at depth 5 would spell 29, so comments of record index 3 nest at most 4 deep
// (MaxCommentDepth): every state the engine makes decodes to itself.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/engine_namespace.h"

namespace engine {

// What a character starts, one entry per character code of a definition.
enum class ScannerKind : uint8_t {
    kCopyChar,         // the character, plain
    kIdentifier,       // identifiers, keywords, preprocessor words, word-like comment starts
    kSymbol,           // the longest symbol word here, comment starts, embedded-text ends
    kNumber,           // numbers
    kDot,              // a number when a digit follows, else as kSymbol
    kAmpersand,        // &O octal and &H hex numbers, else as kSymbol
    kDollarHex,        // $ and hex digits
    kDoubleQuote,      // strings
    kSingleQuote,      // strings
    kBackslashEscape,  // the backslash and the next character, plain
    kZero,             // the zero byte: ends a run of plain characters (always code 0)
};

// Color slots a definition paints with; the color maps (color_maps.h) turn them into
// editor colors.
enum LexerColorSlot : uint8_t {
    kSlotPlain = 0,
    kSlotKeyword = 2,  // also tag names
    kSlotNumber = 3,
    kSlotString = 4,
    kSlotComment = 5,
    kSlotPreprocessor = 6,
    kSlotLineNumber = 7,
    kSlotSymbol1 = 8,  // .. kSlotSymbol1 + 3
    kSlotFunction = 12,
    kSlotTagAttribute = 13,
};
inline constexpr int32_t kColorSlotCount = 15;

// Keyword kinds double as the slot the word is painted with.
enum KeywordKind : int32_t {
    kKindKeyword = 2,
    kKindCommentDelimiter = 5,
    kKindPreprocessor = 6,
    kKindSymbol1 = 8,  // .. 11
};

// Flag bits of keyword and tag entries.
inline constexpr uint8_t kWordIncludeLike = 0x01;
inline constexpr uint8_t kWordDefineLike = 0x02;
inline constexpr uint8_t kTagScript = 0x04;
inline constexpr uint8_t kTagJava = 0x08;
inline constexpr uint8_t kTagPercent = 0x10;
inline constexpr uint8_t kWordFormat = 0x20;
inline constexpr uint8_t kTagServer = 0x40;
inline constexpr uint8_t kWordSub = 0x80;

// Marks of tag attributes.
inline constexpr uint8_t kAttrScriptLanguage = 0x01;
inline constexpr uint8_t kAttrJavaType = 0x02;
inline constexpr uint8_t kAttrPercentLanguage = 0x04;

// Character flags.
inline constexpr uint8_t kCharCommentDelimiter = 0x01;  // first char of an ml start or end
inline constexpr uint8_t kCharCommentKeyword = 0x02;    // first char of a kind-5 word
inline constexpr uint8_t kCharQuote = 0x04;
inline constexpr uint8_t kCharBackslash = 0x08;

// Style word A.
inline constexpr uint32_t kStyleDquote = 0x1;
inline constexpr uint32_t kStyleDqBackslash = 0x2;
inline constexpr uint32_t kStyleDqDoubles = 0x4;
inline constexpr uint32_t kStyleDqLen1 = 0x8;
inline constexpr uint32_t kStyleSquote = 0x10;
inline constexpr uint32_t kStyleSqBackslash = 0x20;
inline constexpr uint32_t kStyleSqDoubles = 0x40;
inline constexpr uint32_t kStyleSqLen1 = 0x80;
inline constexpr uint32_t kStyleHexH = 0x200;
inline constexpr uint32_t kStyleXHex = 0x400;
inline constexpr uint32_t kStyleEFloat = 0x1000;
inline constexpr uint32_t kStyleDFloat = 0x8000;
inline constexpr uint32_t kStyleUnderlineInt = 0x20000;
inline constexpr uint32_t kStylePoundBase = 0x40000;
inline constexpr uint32_t kStyleLineNum = 0x80000;
inline constexpr uint32_t kStyleAmpOct = 0x100000;
inline constexpr uint32_t kStyleAmpHex = 0x200000;
inline constexpr uint32_t kStyleOctO = 0x400000;
inline constexpr uint32_t kStyleOctQ = 0x800000;
inline constexpr uint32_t kStyleZqHex = 0x1000000;
inline constexpr uint32_t kStyleDqMultiline = 0x2000000;
inline constexpr uint32_t kStyleSqMultiline = 0x4000000;
inline constexpr uint32_t kStyleDqBackslashMl = 0x8000000;
inline constexpr uint32_t kStyleSqBackslashMl = 0x10000000;
inline constexpr uint32_t kStyleDollarHex = 0x20000000;
inline constexpr uint32_t kStyleNoNumbers = 0x40000000;
inline constexpr uint32_t kStyleRexxHex = 0x80000000;
// Style word B.
inline constexpr uint32_t kStyleDqTerminate = 0x1;
inline constexpr uint32_t kStyleSqTerminate = 0x2;
inline constexpr uint32_t kStylePackageImport = 0x4;
inline constexpr uint32_t kStyleIdParenFunction = 0x8;
inline constexpr uint32_t kStyleHtml = 0x10;
inline constexpr uint32_t kStyleBackslashEscape = 0x20;
inline constexpr uint32_t kStyleHereDocument = 0x40;
inline constexpr uint32_t kStylePerl = 0x80;
inline constexpr uint32_t kStyleDqMlTriples = 0x100;
inline constexpr uint32_t kStyleSqMlTriples = 0x200;

inline constexpr int32_t kAnyColumn = INT32_MAX;
inline constexpr int32_t kKeywordBuckets = 1628;
inline constexpr int32_t kIdentifierBuckets = 1500;  // buckets 0-1499; the rest by first char
inline constexpr int32_t kMaxKeywordLength = 49;
inline constexpr uint32_t kIdentifierWordBits = 4096;

// The bit of LexerWords::identifier_word_bits for a word of `length` characters whose
// characters' hash values (KeywordHashChar; for a scanned identifier its identifier-map values,
// which are the same for every spelling that matches) add up to `sum`: the sum the scanners
// have at hand when a word ends, so the test waits on no further load of the word.
inline uint32_t IdentifierWordBit(uint32_t sum, int32_t length) {
    return (sum * 67u ^ uint32_t(length) * 1021u) & (kIdentifierWordBits - 1);
}
// Entries of LexerWords::quick_words; a power of two.
inline constexpr uint32_t kQuickWords = 1024;
inline uint32_t QuickWordIndex(uint32_t sum, int32_t length) {
    return IdentifierWordBit(sum, length) & (kQuickWords - 1);
}
inline constexpr int32_t kLexerNameSize = 40;
inline constexpr int32_t kDelimiterSize = 10;  // 9 characters and the terminator
inline constexpr int32_t kMaxMlComments = 4;
inline constexpr int32_t kMaxLineComments = 5;
inline constexpr int32_t kEmbeddedSlots = 7;

// States of LineLexState.
inline constexpr uint8_t kStateDoubleQuoted = 29;
inline constexpr uint8_t kStateSingleQuoted = 30;
inline constexpr uint8_t kStateLineComment = 8;  // tail state only
inline constexpr uint8_t kEmbeddedShift = 5;
inline constexpr uint8_t kStateLowMask = 0x1F;

// The deepest nesting a comment of this record index can record (see the header comment).
constexpr int32_t MaxCommentDepth(int32_t record_index) {
    return record_index == 3 ? 4 : 5;
}
constexpr uint8_t CommentState(int32_t record_index, int32_t depth) {
    return uint8_t(record_index << 3 | depth);
}

struct KeywordEntry {
    KeywordEntry* next;
    int32_t kind;            // KeywordKind
    int32_t comment_number;  // kind 5: 0 line comment, 1-4 multi-line comment n
    int32_t first_column;
    int32_t last_column;
    const char* text;  // as stored: upper-cased unless case-sensitive or exact-case
    uint64_t head;     // text's first eight bytes (zeros after a shorter text), in memory order
    uint32_t sum;      // identifier buckets: the hash sum IdentifierWordBit was given
    int32_t length;
    bool exact_case;
    bool preceded_by_blank;
    uint8_t flags;
};

struct TagAttribute {
    TagAttribute* next;
    const char* name;
    int32_t length;
    uint8_t marks;
};

struct TagEntry {
    TagEntry* next;
    const char* text;
    int32_t length;
    uint8_t flags;
    TagAttribute* attributes;
};

// What the identifier words of one QuickWordIndex decide about a scanned identifier there.
// Empty (length 0): no word, so the identifier is no keyword. Undecided (kQuickWordUndecided):
// the words are walked in their chain. Otherwise one word alone has this index, and no other
// word of its chain has its length; it is short (up to eight bytes), compared exactly, and
// painted with its kind and nothing else (no comment delimiter, no word flag). A scanned
// identifier with this sum, length and head is that word; any other is no keyword.
struct QuickWord {
    uint64_t head;  // the word's first bytes, zeros after it
    uint32_t sum;
    uint8_t length;
    uint8_t slot;  // the word's kind
};
inline constexpr uint8_t kQuickWordUndecided = 0xFF;

// The owned part of a definition: keyword buckets, the tag tables of its multi-line comments,
// and the texts of all of them (taken from 1000-byte chunks). Freed whole by a re-parse.
struct LexerWords {
    KeywordEntry* buckets[kKeywordBuckets] = {};
    // Every word of buckets 0-1499 sets its bit (IdentifierWordBit); a scanned identifier whose
    // bit is clear is no word of them, known without walking a chain.
    uint64_t identifier_word_bits[kIdentifierWordBits / 64] = {};
    QuickWord quick_words[kQuickWords] = {};
    std::unique_ptr<TagEntry*[]> tag_tables[kMaxMlComments];
    std::vector<std::unique_ptr<KeywordEntry>> entries;
    std::vector<std::unique_ptr<TagEntry>> tags;
    std::vector<std::unique_ptr<TagAttribute>> attributes;
    std::vector<std::unique_ptr<char[]>> text_chunks;
    int32_t chunk_used = 0;
};

struct MlCommentRecord {
    char start[kDelimiterSize];
    char end[kDelimiterSize];
    int32_t start_length;
    int32_t end_length;
    int32_t first_column;  // at least 1
    int32_t last_column;   // kAnyColumn for any
    uint8_t column_mode;   // 0 none, 1 CHECKFIRST, 2 LEADING
    bool last_char;        // LASTCHAR: delimiters count only as the line's last characters
    bool nesting;
    int32_t color_slot;   // 2-11, or -1 for the default
    bool followed_by_given;
    uint8_t followed_by[32];  // 256-bit set
    TagEntry** tags;          // null, or kKeywordBuckets heads (owned by LexerWords)
};

inline constexpr uint8_t kColumnCheckFirst = 1;
inline constexpr uint8_t kColumnLeading = 2;

struct LineCommentRecord {
    char delimiter[kDelimiterSize];
    int32_t length;
    int32_t first_column;
    int32_t last_column;
    uint8_t mode;            // kColumnCheckFirst or kColumnLeading
    uint8_t opens_comment;   // 0, or the multi-line comment number (1-4) it opens
    bool preceded_by_blank;  // kept for the record; column records test their columns only
};

struct LexerDefinition;

struct EmbeddedSlot {
    char name[kLexerNameSize];  // empty = free; "\1String" for languages without a definition
    LexerDefinition* definition;
    int32_t end_seen;
    bool here_document;  // named by a here-document terminator rather than a language
};

// A file's text while some definition still has its section pending; freed when the last
// pending definition is parsed or re-pointed.
struct LexerFileText {
    int32_t references = 0;
    std::string text;
    std::string file_name;
};

struct LexerDefinition {
    int32_t handle;
    ScannerKind scanners[256];
    uint8_t id_map[256];    // 0: no identifier character; else itself (upper-cased without case)
    uint8_t id_class[256];  // 1 identifier start, 2 other identifier character, 0 none
    uint8_t char_flags[256];
    LexerWords* words;  // null: no keyword table
    uint32_t style_a;
    uint32_t style_b;
    char name[kLexerNameSize];
    bool case_sensitive;
    char introducer[2];  // preprocessor introducer, 0 when unset
    uint8_t ml_comment_count;
    MlCommentRecord ml_comments[kMaxMlComments];
    int32_t column_comment_start;  // 0 none
    uint8_t line_comment_count;
    LineCommentRecord line_comments[kMaxLineComments];
    LexerFileText* pending_file;  // non-null while the section waits to be parsed
    uint32_t pending_offset;      // first byte after the section line
    EmbeddedSlot slots[kEmbeddedSlots];
};

// Every character plain; the zero byte keeps kZero.
inline void ClearScanners(LexerDefinition* d) {
    for (ScannerKind& s : d->scanners) s = ScannerKind::kCopyChar;
    d->scanners[0] = ScannerKind::kZero;
}

inline bool IsIdentifierChar(const LexerDefinition* d, uint8_t c) {
    return d->id_class[c] != 0;
}

}  // namespace engine
