// Running a compiled regular expression (regex_state.h) over a text source: `RegexSearch` over
// any source reached through `RegexTextCallbacks`, `MatchRegexInString` over a string in memory.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"
#include "common/regex/regex_state.h"
#include "common/regex/regex_text_callbacks.h"

namespace common {

// What the host lends the matcher. Both are optional. They are given, not reached as globals,
// because every extension library links its own copy of this code.
struct RegexHooks {
    void* context = nullptr;
    // Asked on the first frame pushed after the matcher is made and then every 1000th push;
    // nonzero stops the search with -2504.
    int (*IsBreakPressed)(void* context) = nullptr;
    // Asked before the backtracking stack grows to 1,000,000 bytes or more; nonzero refuses
    // and the search ends with -8.
    int (*MemoryHook)(void* context) = nullptr;
};

// One entry of the backtracking stack. `resume` < 0 marks a frame that only restores a counter.
// Group boundaries recorded while a frame is the top live in it, so popping the frame forgets
// them; they are byte counts from the attempt's start.
struct RegexFrame {
    int32_t resume;
    int32_t count;  // bytes matched since the attempt's start when pushed
    int32_t line;   // the source's line number when pushed
    uint8_t negation;
    // With `counter`: whether that repetition had its minimum waived (see the matcher), to
    // restore with the count.
    uint8_t counter_waived;
    // How many more frames this one stands for, below it: frames that a greedy loop over one
    // byte pushed, one per byte, each resuming at `resume` one byte before the one above it
    // and holding nothing else (no captures, counter or loop). `count` is the topmost one's.
    int32_t repeats;
    uint32_t end_mask;
    uint32_t start_mask;
    int32_t counter;  // repetition counter to restore on popping, or -1
    int32_t counter_value;
    // A marker (resume < 0) that starts an iteration: the trailing token of the minimal
    // repetition, or the counter-reset token of the bounded one, it belongs to. A frame with a
    // resume token: the trailing token of a minimal repetition whose iteration it starts. Else -1.
    int32_t loop;
    RegexGroupSpan groups[kRegexGroupCount];
};

inline constexpr int kRegexCounters = 20;

// The matcher's own state: its hooks and its backtracking stack, which keeps its grown size
// between searches until `FreeRegexStack`. The engine keeps one; so does each extension library.
struct RegexMatcher {
    RegexHooks hooks;
    RegexFrame* stack = nullptr;
    int32_t capacity = 0;         // frames
    int32_t break_countdown = 1;  // pushes until the break key is polled again
};

inline constexpr int32_t kRegexBreakInterval = 1000;  // pushes between polls of the break key

// Counts `n` pushes toward polling the break key, which is polled at every push that brings
// the countdown to 0: true when it was polled and pressed (the pushes after that one are not
// counted).
inline bool CountRegexPushes(RegexMatcher* matcher, int64_t n) {
    while (n >= matcher->break_countdown) {
        n -= matcher->break_countdown;
        matcher->break_countdown = kRegexBreakInterval;
        const RegexHooks& hooks = matcher->hooks;
        if (hooks.IsBreakPressed && hooks.IsBreakPressed(hooks.context) != 0) return true;
    }
    matcher->break_countdown -= int32_t(n);
    return false;
}

// Searches from the source's current position in the state's direction, trying each start in
// turn. Returns 0 = found (the source at the match start; the match length, groups, cursor mark
// and end values in `state`), 1 = not found, -8 (no memory for the stack, or the memory hook
// refused), or -2504 (the break key).
int RegexSearch(RegexMatcher* matcher, RegexState* state, const RegexTextCallbacks& text);
// The same over callbacks shared by many sources, each search giving its own: `context` is
// passed to the callbacks in place of `text.context`.
int RegexSearch(RegexMatcher* matcher, RegexState* state, const RegexTextCallbacks& text,
                void* context);

// Searches `text` (`length` bytes) from the 1-based `start`: forward, a start below 1 counts as
// 1; backward, a start past the text as its end. Returns the 1-based start of the match, or 0
// when there is none or the search failed; the match itself is in `state`.
int32_t MatchRegexInString(RegexMatcher* matcher, RegexState* state, int32_t start,
                           const char* text, int32_t length, bool dbcs_active);

void FreeRegexStack(RegexMatcher* matcher);

}  // namespace common
