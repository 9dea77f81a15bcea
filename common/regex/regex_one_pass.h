// The one-pass form of a compiled program: a straight sequence of steps (a run of bytes from
// one set with a minimum and a maximum count, a group boundary, or a repeated group around one
// run such as "(a+)*") that answers every attempt exactly as the backtracking matcher would, in
// one pass over the text and without frames. The compiler finds it (`FindRegexOnePass`) where
// it exists; `MatchRegexInString` then searches with it (`SearchRegexOnePass`).
//
// Why one pass is exact: the backtracker's first path takes every run as far as it goes (all
// repetitions in the form are greedy) and records the groups along it; when that path reaches
// the end, its match is the answer. When it fails, another path could only give bytes back from
// some variable run; the form exists only where no byte such a run can hold can begin what
// follows it (up to and including the first step that needs at least one byte), so what follows
// fails on the byte given back. A repeated group around a run "(x+)*" or "(x+)+" is a variable
// run of x whose group holds all of it (the first iteration takes the whole run; the next finds
// no x), and the ways of splitting it among iterations all end where the greedy one does.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

struct RegexState;
struct RegexToken;
struct RegexMatcher;

inline constexpr int kRegexOnePassMax = 16;

enum RegexOnePassKind : uint8_t {
    kOnePassRun = 0,          // min..max bytes of the set, as many as there are
    kOnePassGroupStart = 1,   // group `group` starts here
    kOnePassGroupEnd = 2,     // group `group` ends here
    kOnePassGroupRepeat = 3,  // "(x+)*" (min 0) or "(x+)+" (min 1): the whole run is the group
    kOnePassByte = 4,         // a run of exactly one byte
};

struct RegexOnePassStep {
    uint8_t kind = kOnePassRun;
    uint8_t group = 0;
    // Runs: 1 when the set is the two bytes c1 and c2 (one literal, its two case forms), so a
    // run compares with them instead of looking each byte up.
    uint8_t pair = 0;
    uint8_t c1 = 0;
    uint8_t c2 = 0;
    int32_t min = 0;
    int32_t max = 0;       // kRegexUnlimited (regex_state.h) for no maximum
    uint8_t map[32] = {};  // the set (bit c of byte c/8)
};

struct RegexOnePass {
    uint8_t count = 0;  // 0: the program has no one-pass form
    RegexOnePassStep steps[kRegexOnePassMax];
};

// Fills `out` for the program tokens[0..count) (ending in its kOpEnd, no fast runs yet); its
// count is 0 when the program is not such a sequence.
void FindRegexOnePass(const RegexToken* tokens, int32_t count, RegexOnePass* out);

// A forward search of [from, end) in a string that begins at `begin`, with the state's
// one-pass form: the starts are chosen as the backtracking search chooses them and tried in
// turn. Returns the match start (the match in `state`), or null when there is none or the break
// key stopped the search (the groups then unset). Each attempt, and each byte its runs take,
// counts as one push toward polling the break key.
const uint8_t* SearchRegexOnePass(RegexMatcher* matcher, RegexState* state, const uint8_t* begin,
                                  const uint8_t* from, const uint8_t* end);

}  // namespace common
