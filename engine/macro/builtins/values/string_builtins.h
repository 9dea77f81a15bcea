// The macro language's string built-ins: length, substring, centring, stripping, translation,
// case, character codes, comparison, in-place append, character-set verification, plain and
// regular-expression search forward and backward with queries of the last match and its tagged
// groups, and the template parse statement.
//
// The interpreter owns one StringBuiltins: the search state of the search built-ins (and of
// their API functions) and the parse state, each with a regular-expression state of its own, so
// that macro searches never disturb the editor's search. Built-ins take their arguments from the
// evaluation stack (last argument first) and receive the decoded p-code operands as arguments:
// `argc` is the argument-count byte, a variable operand comes as the cell it names. Each returns
// 0 or the error that stopped it (already reported or halted with).
#pragma once

#include <cstdint>
#include <string>

#include "common/lstr.h"
#include "common/regex/regex_match.h"
#include "common/regex/regex_state.h"
#include "common/text_search.h"
#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Search options, read as bits by their position in this alphabet: I case-insensitive, R a
// regular expression in R syntax, W E V no effect here, U a regular expression in U syntax, Y
// single-byte text (no effect while double-byte support is off), B a regular expression in B
// syntax. B wins over U, U over R.
inline constexpr char kSearchOptionLetters[] = "IRWEVUYB";
inline constexpr int32_t kStringSearchIgnoreCase = 1;
inline constexpr int32_t kStringSearchSyntaxR = 2;
inline constexpr int32_t kStringSearchSyntaxU = 32;
inline constexpr int32_t kStringSearchSyntaxB = 128;

// The last search of the search built-ins and their API.
struct MacroSearchState {
    int32_t match_start = 0;  // 1-based; 0 = no match
    int32_t match_length = 0;
    int32_t option_bits = 0;
    RegexState regex;  // the last expression's tagged groups
};

// The parse statement between its begin and its end. The subject and the word buffer are stack
// entries (named here by their cells); positions are 1-based.
struct MacroParseState {
    int32_t subject_cell = 0;
    int32_t word_cell = 0;
    int32_t capacity = 0;  // the subject's length, at least 1
    int32_t current = 1;
    int32_t end = 1;
    int32_t piece_start = 1;  // where the piece being cut began
    bool pending = false;     // a piece waits for its template element
    RegexState regex;
};

struct StringBuiltins {
    StringBuiltins() = default;
    StringBuiltins(const StringBuiltins&) = delete;
    StringBuiltins& operator=(const StringBuiltins&) = delete;
    ~StringBuiltins();

    MacroSearchState search;
    MacroParseState parse;
    RegexMatcher matcher;     // the interpreter sets its hooks (break key, memory)
    TextSearchTables tables;  // plain-text search, apart from the editor's own tables
    // What `tables` were last prepared for (the pattern as searched, upper-cased when case is
    // ignored): a search with the same pattern, direction and case setting uses them as they
    // are, since preparing them costs more than searching a line. Direction 0: none.
    std::string prepared_pattern;
    int32_t prepared_direction = 0;
    bool prepared_ignore_case = false;
};

// ---- Search ----------------------------------------------------------------------------------

// Searches `pattern` in `text` from the 1-based start, forward (direction 1) or backward (-1),
// with the option bits, using `regex` for a regular expression. Returns the match start (for a
// regular expression that recorded a cursor mark, the marked position), 0 when there is none,
// -1 when the expression does not compile. *matchStart and *matchLength get the match itself.
int32_t SearchString(StringBuiltins* s, RegexState* regex, const char* pattern,
                     int32_t patternLength, const char* text, int32_t textLength, int32_t start,
                     int32_t options, int32_t direction, int32_t* matchStart, int32_t* matchLength);

// The range a match query names. `query`: empty for the whole match (its start and length);
// "S" for start 0 and the match length; "S" and a digit, or a digit, for tagged group k (R
// syntax: the digit; U and B syntax (`unixGroups`): 1-9 mean 0-8 and 0 means 9). A recorded
// group gives its start (from the match start) and length; an unrecorded one length 0 and
// start 1 in the "S" form, 0 in the digit form. Any other query reads as the whole match.
void GetMatchGroupRange(const RegexState& regex, std::string_view query, int32_t* start,
                        int32_t* length, int32_t matchStart, int32_t matchLength, bool unixGroups);

// The API's searches: lengths below 0 mean zero-terminated texts; the options become the last
// option bits. NxStrPos searches forward, NxStrLastPos backward.
int32_t NxStrPos(StringBuiltins* s, const char* pattern, int32_t patternLength, const char* text,
                 int32_t textLength, int32_t start, int32_t options);
int32_t NxStrLastPos(StringBuiltins* s, const char* pattern, int32_t patternLength,
                     const char* text, int32_t textLength, int32_t start, int32_t options);
// n below 0: the last match's start / length; else tagged group n's start (plus the last match
// start) / length, numbered as the last search's syntax numbers them.
int32_t NxStrPosMatchStart(const StringBuiltins* s, int32_t n);
int32_t NxStrPosMatchLength(const StringBuiltins* s, int32_t n);

// ---- Built-ins (cell numbers in the opcode table) ---------------------------------------------

int BuiltinStringLength(ValueMemory* vm);                        // 68
int BuiltinSubstring(ValueMemory* vm, int32_t argc);             // 69
int BuiltinCentre(ValueMemory* vm, int32_t argc);                // 86
int BuiltinStrip(ValueMemory* vm, int32_t argc);                 // 65
int BuiltinTranslate(ValueMemory* vm, int32_t argc);             // 82
int BuiltinUpperCase(ValueMemory* vm);                           // 71
int BuiltinLowerCase(ValueMemory* vm);                           // 76
int BuiltinCharCode(ValueMemory* vm);                            // 77
int BuiltinCharFromCode(ValueMemory* vm);                        // 78
int BuiltinCompareStrings(ValueMemory* vm);                      // 309
int BuiltinAppendToVariable(ValueMemory* vm, int32_t variable);  // 306
int BuiltinVerify(ValueMemory* vm, int32_t argc);                // 75
// 74 (forward) and 64 (backward); with one argument, a query of the last match.
int BuiltinPos(ValueMemory* vm, StringBuiltins* s, int32_t argc);
int BuiltinLastPos(ValueMemory* vm, StringBuiltins* s, int32_t argc);

// ---- The parse statement ---------------------------------------------------------------------
// The compiler emits the subject, cell 48 with flag 1, then for each template piece cell 49
// followed by the template element that ends it (46, 47 or 45), and finally cell 48 with flag 0.
// A piece runs in two steps around the instructions of its template element:
//   ParsePieceBegin: true when a piece starts; the interpreter then runs the following
//     instructions until `pending` is clear, and calls ParsePieceEnd with the piece's variables.
//     False when a piece was already pending (no template element followed it): the pending
//     piece then runs to the end of the subject.

int BuiltinParseBegin(ValueMemory* vm, StringBuiltins* s);  // 48, flag 1
int BuiltinParseEnd(ValueMemory* vm, StringBuiltins* s);    // 48, flag 0
bool ParsePieceBegin(StringBuiltins* s);                    // 49
int ParsePieceEnd(ValueMemory* vm, StringBuiltins* s, const int32_t* variables, int32_t count);
int BuiltinParsePattern(ValueMemory* vm, StringBuiltins* s);           // 46
int BuiltinParseRelativePosition(ValueMemory* vm, StringBuiltins* s);  // 47
int BuiltinParseAbsolutePosition(ValueMemory* vm, StringBuiltins* s);  // 45

}  // namespace engine
