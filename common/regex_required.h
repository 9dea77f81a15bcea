// The required string of a compiled program: a literal every match must contain, and the bytes
// a match can consist of at all. The compiler finds them (`FindRegexRequirement`); the matcher
// asks `RegexRequiredScan`, before backtracking from a start, whether the string can still be
// found from there, and passes over starts from which it cannot. So a pattern like "(a+)*b" on a
// line of a's fails at once instead of trying every way to split the a's. Nothing found or
// skipped changes a result: an attempt from a skipped start could only have failed.
#pragma once

#include <cstdint>

#include "common/regex_state.h"

// Fills `out` for the program tokens[0..count) (which ends in its kOpEnd and has no fast runs
// yet). The string is the longest run of literals that every path from the first token to the
// end passes through in one piece, not counting a run the program begins with (an attempt tests
// that one at once anyway); `out->length` is 0 when there is none.
void FindRegexRequirement(const RegexToken* tokens, int32_t count, RegexRequirement* out);

// What an attempt from a start can hope for, given the rest of the start's segment.
enum class RegexHope {
    kPossible,  // the required string lies between the start and the first unconsumable byte
    kNever,     // it does not, and an unconsumable byte stops every match before the segment end
    kOnlyPastSegment,  // it does not, but a match could run past the segment end to find it
};

// Answers for start positions within one segment of text, keeping what it has seen so that a
// run of starts in either direction costs time linear in the bytes passed over.
class RegexRequiredScan {
  public:
    explicit RegexRequiredScan(const RegexRequirement& required) : req_(required) {}

    bool Active() const { return req_.length > 0; }
    // Forgets what was seen; needed whenever the segment's bytes may have changed.
    void Forget() { known_ = false; }
    // For a start `s` with start <= s <= end in the segment [start, end).
    RegexHope Check(const uint8_t* s, const uint8_t* start, const uint8_t* end);
    // After a Check: the first byte at or after its start that no match can consume, or the
    // segment end. No start up to and including it can find the string inside the segment.
    const uint8_t* Barrier() const { return barrier_; }

  private:
    bool Consumable(uint8_t c) const { return RegexMapHas(req_.consumable, c); }
    const uint8_t* FirstBarrier(const uint8_t* from, const uint8_t* limit) const;
    const uint8_t* Find(const uint8_t* from, const uint8_t* limit) const;
    void Scan(const uint8_t* s);

    const RegexRequirement& req_;
    bool known_ = false;
    const uint8_t* seg_start_ = nullptr;
    const uint8_t* seg_end_ = nullptr;
    // For the last start `pos_`: the first unconsumable byte at or after it (or the segment
    // end), and the first occurrence of the string in [pos_, barrier_) (null when none).
    const uint8_t* pos_ = nullptr;
    const uint8_t* barrier_ = nullptr;
    const uint8_t* next_ = nullptr;
};
