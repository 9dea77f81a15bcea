// The required string of a compiled program: a literal every match must contain, and the bytes
// a match can consist of at all. The compiler finds them (`FindRegexRequirement`); the matcher
// asks `RegexRequiredScan`, before backtracking from a start, whether the string can still be
// found from there, and passes over starts from which it cannot. So a pattern like "(a+)*b" on a
// line of a's fails at once instead of trying every way to split the a's. Nothing found or
// skipped changes a result: an attempt from a skipped start could only have failed.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/common_namespace.h"
#include "common/regex/regex_byte_scan.h"
#include "common/regex/regex_state.h"

namespace common {

// Fills `out` for the program tokens[0..count) (which ends in its kOpEnd and has no fast runs
// yet). The string is the longest run of literals that every path from the first token to the
// end passes through in one piece, not counting a run the program begins with (an attempt tests
// that one at once anyway); `out->length` is 0 when there is none.
void FindRegexRequirement(const RegexToken* tokens, int32_t count, RegexRequirement* out);

// The first occurrence of a required string (`length` > 0) in [from, end), or null. A one-byte
// string of one form is a memchr, inline; anything else goes out of line.
const uint8_t* FindRegexRequiredLonger(const RegexRequirement& required, const uint8_t* from,
                                       const uint8_t* end);
inline const uint8_t* FindRegexRequired(const RegexRequirement& required, const uint8_t* from,
                                        const uint8_t* end) {
    if (required.length == 1 && required.forms[0][0] == required.forms[1][0]) {
        const uint8_t c = required.forms[0][0];
        return static_cast<const uint8_t*>(std::memchr(from, c, size_t(end - from)));
    }
    return FindRegexRequiredLonger(required, from, end);
}

// The first start in [from, found] from which only consumable bytes lie up to `found`, the
// first occurrence of the required string at or after `from`: every match that begins at or
// after `from` holds an occurrence no earlier than `found`, and no unconsumable byte before it,
// so no match begins before that start.
inline const uint8_t* FirstStartReachingRequired(const RegexRequirement& required,
                                                 const uint8_t* from, const uint8_t* found) {
    if (required.few_consumable) {
        return SkipEitherBackward(from, found, required.consumable_bytes[0],
                                  required.consumable_bytes[1]);
    }
    while (found > from && required.consumable[found[-1]]) --found;
    return found;
}

// What the rest of a start's segment says of an attempt from there.
enum class RegexHope {
    kPossible,      // the required string lies ahead, with no unconsumable byte before it
    kNever,         // an unconsumable byte lies before the next occurrence: the attempt fails
    kNotInSegment,  // the string does not occur from the start to the segment end
};

// Answers for start positions within one segment of text, keeping what it has seen so that a
// run of starts in either direction costs time linear in the bytes passed over. For a start it
// finds the next occurrence of the string, then walks back from there over consumable bytes:
// the starts the walk reaches can reach the string, those before it cannot.
class RegexRequiredScan {
  public:
    explicit RegexRequiredScan(const RegexRequirement& required) : req_(required) {}

    bool Active() const { return req_.length > 0; }
    // Forgets what was seen; needed whenever the segment's bytes may have changed.
    void Forget() { known_ = false; }
    // For a start `s` with start <= s <= end in the segment [start, end).
    RegexHope Check(const uint8_t* s, const uint8_t* start, const uint8_t* end);
    // After kNotInSegment: true when no unconsumable byte lies between the start and the
    // segment end, so a match could still run past the end to find the string.
    bool CanRunPastSegment();
    // After kNever, or CanRunPastSegment() false: an unconsumable byte found. No start from
    // the last one checked up to and including it can match.
    const uint8_t* Barrier() const { return barrier_; }

  private:
    bool Consumable(uint8_t c) const { return req_.consumable[c] != 0; }
    const uint8_t* FirstBarrier(const uint8_t* from, const uint8_t* limit) const;
    // The first byte of the stretch of consumable bytes that ends at `p`, no earlier than
    // `from`.
    const uint8_t* ConsumableBefore(const uint8_t* from, const uint8_t* p) const;
    // The first occurrence in [from, limit), or null.
    const uint8_t* Find(const uint8_t* from, const uint8_t* limit) const {
        return FindRegexRequired(req_, from, limit);
    }
    // Sets the occurrence and the first start that reaches it, looking back no further than s.
    void Occurrence(const uint8_t* s, const uint8_t* found);

    // Besides the two flags, members are set before they are read: the segment's and the
    // occurrence's when `known_` is set, the tail's when `tail_known_` is, the barrier by the
    // answer that reports it. A search makes a scan per call, so the flags are all it clears.
    const RegexRequirement& req_;
    bool known_ = false;
    const uint8_t* seg_start_;
    const uint8_t* seg_end_;
    // For the last start `pos_`: the first occurrence of the string at or after it (null: none
    // up to the segment end), and `reach_`, the first start in [walked_to_, next_] from which
    // only consumable bytes lie up to the occurrence: the walk back stopped there at an
    // unconsumable byte, or at `walked_to_` (at or before pos_), where it may go on.
    const uint8_t* pos_;
    const uint8_t* next_;
    const uint8_t* reach_;
    const uint8_t* walked_to_;
    // When `tail_known_`: the first unconsumable byte at or after `tail_from_` (null: none up
    // to the segment end), for the starts past the last occurrence.
    bool tail_known_ = false;
    const uint8_t* tail_from_;
    const uint8_t* tail_barrier_;
    const uint8_t* barrier_;
};

}  // namespace common
