// Building a definition's tables: identifier sets, keyword entries in their hashed chains,
// multi-line and line comment records, and HTML tag names with their attributes.
//
// Keyword buckets: 0-1499 hold words that start with an identifier character scanned by the
// identifier scanner and go on with identifier characters only, and every preprocessor word:
// bucket = sum of the stored bytes modulo 1500. Buckets 1500-1627 hold every other word by its
// first character (through the identifier map when it is one) AND 127; such a first character
// switches to the symbol scanner, and its bucket gets copies of the identifier words that
// begin with it, so both are still found from there. The identifier buckets' short plain
// words are also kept in LexerWords::quick_words, where most identifiers are decided in one
// look.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/coloring/lexer_definition.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// What a character adds to a keyword's hash: its identifier-map value, or its own code when
// it is no identifier character.
inline int32_t KeywordHashChar(const LexerDefinition* d, uint8_t c) {
    return d->id_map[c] != 0 ? d->id_map[c] : c;
}

// Frees the definition's keyword and tag tables and their texts (the pointer becomes null).
void FreeLexerWords(LexerDefinition* d);

// Reads a character set in the IDCHARS notation into a 256-bit set: each character stands for
// itself, "a-b" for the codes a to b (up to 255), a backslash makes the next character literal
// (also as a range end); a trailing backslash or "x-" ends the set without that character.
void ParseCharSet(std::string_view text, uint8_t set[32]);
inline bool InCharSet(const uint8_t set[32], uint8_t c) {
    return (set[c >> 3] >> (c & 7)) & 1;
}

// Marks the set's characters as identifier characters of class 1 (start, which also get the
// identifier scanner) or 2 (other).
void ApplyIdChars(LexerDefinition* d, std::string_view set, uint8_t id_class);

// 0 or -3547.
int32_t AddKeyword(LexerDefinition* d, std::string_view word, int32_t kind, int32_t comment_number,
                   int32_t first_column, int32_t last_column, bool exact_case,
                   bool preceded_by_blank);

struct MlCommentSpec {
    std::string_view start;
    std::string_view end;
    int32_t first_column = 1;
    int32_t last_column = kAnyColumn;
    uint8_t column_mode = 0;
    bool last_char = false;
    bool nesting = false;
    int32_t color_slot = -1;
    bool has_followed_by = false;
    std::string_view followed_by;
};
// Defines the next multi-line comment: 0, -3548, -3549, -3553 (also for a delimiter longer
// than the 9 characters its field holds) or -3547. `*recent` receives the comment's record
// index, which becomes the most recent one even when the count is full.
int32_t AddMlComment(LexerDefinition* d, const MlCommentSpec& spec, int32_t* recent);

// An empty delimiter sets the column comment start; without a mode the delimiter becomes a
// comment-delimiter keyword; with a mode a column record. 0, -3550 or -3547.
int32_t AddLineComment(LexerDefinition* d, std::string_view delimiter, int32_t first_column,
                       int32_t last_column, uint8_t mode, bool preceded_by_blank);

// Adds a tag name to the tag table of multi-line comment `index`. 0 or -3547.
int32_t AddTagName(LexerDefinition* d, int32_t index, std::string_view tag);
// The tag entry for the name in comment `index`'s table under the definition's case rule.
const TagEntry* FindTagEntry(const LexerDefinition* d, int32_t index, const char* name,
                             int32_t length);
// Gives the tag its attributes (the first word names the tag); ignored when the comment has
// no tag table or the tag is not in it. 0 or -3547.
int32_t AddTagAttributes(LexerDefinition* d, int32_t index, const std::vector<std::string>& words);
// The attribute of a tag by name under the definition's case rule, or null.
const TagAttribute* FindTagAttribute(const LexerDefinition* d, const TagEntry* tag,
                                     const char* name, int32_t length);

}  // namespace engine
