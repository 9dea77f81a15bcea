// Plain-text search: a literal byte string found forward or backward in memory, with or
// without regard to ASCII case.
//
// Method: a Horspool variant. `last` gives, for every byte value, the pattern index of its
// last occurrence in scan order (forward: rightmost, backward: leftmost), and `skip` chains
// each pattern index to the previous occurrence of the same byte in scan order. The scan
// examines the byte under the window's far end (forward: its last byte; backward: its first);
// when the byte is absent from the pattern the window jumps by the pattern length, otherwise
// every alignment that puts an occurrence of that byte over it is verified in turn before the
// window moves past it. So overlapping candidates ("aab" in "aaab") are never skipped.
//
// Scans of text in memory go faster than that: preparing also picks an "anchor", the pattern
// byte least likely to occur in ordinary text, and the scan looks only for the text bytes that
// can stand under it (memchr / memrchr, or a vector compare for the two cases of a letter),
// verifying the whole window at each. When such candidates come thick (a pattern of common
// bytes in text full of them), the scan hands the rest of the text to the Horspool loop, whose
// cost does not grow with them. Both find the same match: the first (last) one in scan order.
// The edit-buffer searches (buffer_search.h) read the Horspool tables through the accessors.
//
// Case: with ignoreCase the caller passes the pattern already upper-cased; text bytes are
// upper-cased before every look-up and comparison (ASCII letters only; bytes >= 128 are
// compared as they are).
//
// Double-byte text is not handled here: the double-byte switch is never on in this system,
// so its byte-at-a-time scans are not built and Prepare ignores the switch.
//
// The process keeps one set of tables, `TextSearch`, prepared by the search front end and
// read by its next scans. Other users prepare a set of their own, so that they never disturb
// the front end's prepared search.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

class TextSearchTables {
  public:
    // Prepares the tables for a pattern. Returns 0, or -8 (insufficient memory) when the skip
    // chain cannot be allocated; the tables are then unusable until a preparation succeeds.
    int Prepare(const char* pattern, int32_t length, int32_t direction, bool ignoreCase,
                bool dbcsActive);

    // Scans are given the prepared pattern again (a pattern of another length finds nothing).
    // 1-based position of the first match beginning at or after the 1-based start, or 0.
    // The pattern must be the one last prepared with direction +1.
    int32_t ScanForward(int32_t start, const char* pattern, int32_t patternLength, const char* text,
                        int32_t textLength) const;
    // 1-based position of the last match beginning at or before the 1-based start (a start
    // past the text counts as its end; 0 or less finds nothing), or 0. The pattern must be
    // the one last prepared with direction -1.
    int32_t ScanBackward(int32_t start, const char* pattern, int32_t patternLength,
                         const char* text, int32_t textLength) const;

    // Gives back the skip chain's memory (for sets other than the process's own).
    void Release();

    // What a scan of text held elsewhere (an edit buffer) reads. `Ready` is true when the
    // tables were prepared for a pattern of this length in this direction.
    bool Ready(int32_t patternLength, int32_t direction) const {
        return prepared_ && patternLength == length_ && direction == direction_;
    }
    // The text byte as it is compared: upper-cased when case is ignored.
    uint8_t TextByte(uint8_t c) const;
    // The pattern index of the folded byte's last occurrence in scan order, or -1.
    int32_t LastOccurrence(uint8_t folded) const { return last_[folded]; }
    // The distance from pattern index k back, in scan order, to the previous occurrence of the
    // same byte (past the pattern's beginning when there is none).
    int32_t SkipAt(int32_t k) const { return skip_[k]; }
    // True when the n text bytes at `window`, compared as TextByte gives them, are the pattern.
    bool MatchesAt(const char* window, const char* pattern, int32_t n) const;

  private:
    void ChooseAnchor(const uint8_t* pattern);
    const uint8_t* FindAnchor(const uint8_t* from, const uint8_t* end) const;
    const uint8_t* FindAnchorBackward(const uint8_t* begin, const uint8_t* end) const;
    int32_t HorspoolForward(int64_t b, const char* pattern, int32_t n, const char* text,
                            int32_t textLength) const;
    int32_t HorspoolBackward(int64_t b, const char* pattern, int32_t n, const char* text) const;

    int32_t direction_ = 1;
    int32_t ignoreCase_ = 0;
    int32_t prepared_ = 0;        // 1 after a successful preparation
    int32_t length_ = 0;          // the prepared pattern's length; scans of another find nothing
    // The anchor: a pattern index and the text bytes that can stand under it (0, 1 or 2 of
    // them; none when case is ignored and the pattern byte is a lower-case letter).
    int32_t anchor_ = 0;
    int32_t anchorCount_ = 0;
    uint8_t anchorBytes_[2] = {};
    int32_t last_[256] = {};
    int32_t* skip_ = nullptr;  // one entry per pattern index, from the sub-allocator
};

// The first byte in [p, end) that is c1 or c2, or null; by 16-byte vector compares where the
// machine has them.
const uint8_t* FindEither(const uint8_t* p, const uint8_t* end, uint8_t c1, uint8_t c2);
// The last byte in [begin, end) that is c1 or c2, or null.
const uint8_t* FindEitherBackward(const uint8_t* begin, const uint8_t* end, uint8_t c1, uint8_t c2);

// The process's search tables, prepared by the search front end before its scans. The
// allocation is kept between searches and only grows.
extern TextSearchTables TextSearch;

// The process-wide form of Prepare on `TextSearch`.
int PrepareTextSearch(const char* pattern, int32_t length, int32_t direction, bool ignoreCase,
                      bool dbcsActive);

}  // namespace common
