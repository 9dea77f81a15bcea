// The compiled form of a regular expression: the token program, its first-character set, and the
// record of the last match. `CompileRegex` (regex_compile.h) writes it; the matcher runs it.
//
// A program is an array of fixed-size tokens. Jumps are counted in tokens relative to the token
// that holds them, so a stretch of tokens can be moved (to insert a split in front of it) without
// touching the jumps inside it. A set token is followed by two more slots whose bytes hold its
// 256-bit membership map (bit c of byte c/8, least significant bit first).
#pragma once

#include <cstdint>

#include "common/common_namespace.h"
#include "common/error_codes.h"
#include "common/regex/regex_one_pass.h"
#include "common/regex/regex_prefix.h"

namespace common {

inline constexpr int kRegexGroupCount = 10;
// The maximum of a repetition written without one ("{2,}", ":2,").
inline constexpr int32_t kRegexUnlimited = 2147483646;

inline constexpr int kRegexInvalid = kErrInvalidRegex;         // "Invalid regular expression"
inline constexpr int kRegexNoMemory = kErrInsufficientMemory;  // "Insufficient memory"
// Codes of the matcher and its text sources that have no message text.
inline constexpr int kRegexOneByteBreak = -2501;  // a one-byte line break starts here
inline constexpr int kRegexTwoByteBreak = -2502;  // a two-byte line break starts here
inline constexpr int kRegexAtTextEnd = -2503;     // exactly at the end of the text
inline constexpr int kRegexBreakPressed = -2504;  // the break key stopped a search

// Operations; the numbers index the matcher's handler table and never change.
enum RegexOp : uint8_t {
    kOpLiteral = 0,          // c1, c2 (both case forms when ignoring case), a = mode
    kOpSplitSkipFirst = 1,   // try jump B first, then jump A (minimal repetitions)
    kOpSplitEnterFirst = 2,  // try jump A first, then jump B (maximal; alternatives)
    kOpJump = 3,             // continue at jump B
    kOpAny = 4,              // a = mode
    kOpCursorMark = 5,
    kOpLineStart = 6,
    kOpLineEnd = 7,         // a = 0 for "$", 1 for "\n" over record text
    kOpGroupStart = 8,      // a = group
    kOpGroupEnd = 9,        // a = group
    kOpNegationStart = 10,  // b = past the matching kOpEnd
    kOpEnd = 11,            // end of a negation or of the program
    kOpSet = 12,            // a = mode; the map fills the next two slots
    kOpCounterReset = 13,   // c1 = depth
    kOpRepeatMax = 14,      // a = back to the loop, b = 1, min, max, c1 = depth
    kOpRepeatMin = 15,      // the same, minimal
    kOpBackReference = 16,  // a = group
    kOpLineBreak = 17,
    kOpRunAny = 18,  // fast runs: b = stop kind, run = tokens to the continuation
    kOpRunSet = 19,
    kOpRunLiteral = 20,
    kOpCount
};

// Where a fast run stops (token field b of ops 18 to 20).
enum RegexStopKind : int32_t {
    kStopBeforeLiteral = 0,  // before a byte equal to the continuation literal
    kStopBeforeSet = 1,      // before a byte in the continuation set
    kStopAtLineEnd = 2,      // the continuation is "$"
    kStopAtLineBreak = 3,    // the continuation is a line break
    kStopAtTextEnd = 4,      // last item, multi-line mode: the whole rest of the text
    kStopOtherLiteral = 5,   // last item: where the byte differs from the run's literal
    kStopOutsideSet = 6,     // last item: where the byte leaves the run's set
    kStopAnyAtLineEnd = 7,   // last item, any character: where the line ends
};

struct RegexToken {
    uint8_t op;
    uint8_t c1;   // literal: the byte (lower-case form when ignoring case); counters: depth
    uint8_t c2;   // literal: the byte (upper-case form when ignoring case)
    // Fast runs with stop kinds 0 to 3: tokens from here to the continuation. Splits: tokens
    // from the first choice's target to its first item past group boundaries and cursor
    // marks (0 also when that lies too far to count here).
    uint8_t run;
    int32_t a;    // mode word, group number, line-end kind or jump A
    int32_t b;    // jump B or stop kind
    int32_t min;
    int32_t max;
};
static_assert(sizeof(RegexToken) == 20);
// A set's map (32 bytes) lives in the two slots after its token.
inline constexpr int kRegexSetSlots = 3;
static_assert(2 * sizeof(RegexToken) >= 32);

inline uint8_t* RegexSetMap(RegexToken* set) {
    return reinterpret_cast<uint8_t*>(set + 1);
}
inline const uint8_t* RegexSetMap(const RegexToken* set) {
    return reinterpret_cast<const uint8_t*>(set + 1);
}
inline bool RegexMapHas(const uint8_t* map, uint8_t c) {
    return (map[c >> 3] >> (c & 7)) & 1;
}
inline void RegexMapAdd(uint8_t* map, uint8_t c) {
    map[c >> 3] |= uint8_t(1u << (c & 7));
}

// What every match of a program must contain, found when compiling (regex_required.h), so a
// search can pass over starts from which no match can be found. `length` 0 = nothing known.
inline constexpr int kRegexRequiredMax = 16;
struct RegexRequirement {
    uint8_t length = 0;
    // Byte k of the required string is forms[0][k] or forms[1][k] (the two case forms of a
    // literal when ignoring case, else twice the same byte).
    uint8_t forms[2][kRegexRequiredMax] = {};
    // Entry c is 1 when some item of the program can consume byte c. A match never extends
    // over a byte with entry 0, so the required string must lie before the first such byte.
    uint8_t consumable[256] = {};
    // When one or two bytes are consumable: 1, and those bytes (the one twice), so a scan for
    // the first unconsumable byte compares with them instead of looking each byte up; else 0.
    uint8_t few_consumable = 0;
    uint8_t consumable_bytes[2] = {};
};

struct RegexGroupSpan {
    int32_t start;  // byte offsets from the match start
    int32_t end;
};

// One compiled expression and its last match. The arrays are owned (sub-allocator) and reused
// and grown by the next compilation into the same record; `FreeRegexState` releases them.
// Invariant after a successful compilation: tokens[0..last_token] is a program ending in
// kOpEnd, and when first_set_valid is 1 every match begins with a byte c with first_set[c] != 0.
struct RegexState {
    uint8_t ignore_case = 0;
    int32_t direction = 1;
    RegexToken* tokens = nullptr;
    int32_t last_token = -1;
    int32_t token_capacity = 0;
    uint32_t groups_set = 0;
    RegexGroupSpan groups[kRegexGroupCount] = {};
    int32_t match_length = 0;
    int32_t end_position[3] = {};
    int32_t cursor_mark = 0;  // 1-based offset of "\c" from the match start, 0 = none
    int32_t cursor_position[3] = {};
    uint8_t first_set_valid = 0;
    uint8_t* first_set = nullptr;  // 256 bytes
    // The first set's number of members and its first two, kept by the compiler so a search
    // need not count them.
    uint16_t first_count = 0;
    uint8_t first_bytes[2] = {};
    RegexRequirement required;
    RegexPrefix prefix;  // what the first bytes of a match can be (regex_prefix.h)
    RegexOnePass one_pass;  // the program as one-pass steps, where it has that form
    void* saved_position = nullptr;
    // After a failed compilation: the byte offset in the pattern where the fault lies (the
    // opening of a set, group or comment left unclosed, else where reading stopped), so that
    // the user can be told where; -1 when no place in the pattern can be named.
    int32_t error_offset = -1;
};

void FreeRegexState(RegexState* state);

}  // namespace common
