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
// Case: with ignoreCase the caller passes the pattern already upper-cased; text bytes are
// upper-cased before every look-up and comparison.
//
// Double-byte text is not handled here: the double-byte switch is never on in this system,
// so the mode is recorded but its byte-at-a-time scans are not built.
//
// The process keeps one set of tables, `TextSearch`, prepared by the search front end and
// read by its next scans. Other users (LastPosLstr) prepare a set of their own, so that they
// never disturb the front end's prepared search.
#pragma once

#include <cstdint>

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

  private:
    uint8_t TextByte(char c) const;
    bool MatchesAt(const char* window, const char* pattern, int32_t n) const;

    int32_t direction_ = 1;
    int32_t ignoreCase_ = 0;
    int32_t doubleByteMode_ = 0;  // never set: the double-byte switch is never on
    int32_t prepared_ = 0;        // 1 after a successful preparation
    int32_t length_ = 0;          // the prepared pattern's length; scans of another find nothing
    int32_t last_[256] = {};
    int32_t* skip_ = nullptr;  // one entry per pattern index, from the sub-allocator
};

// The process's search tables, prepared by the search front end before its scans. The
// allocation is kept between searches and only grows.
extern TextSearchTables TextSearch;

// The process-wide forms of Prepare, ScanForward and ScanBackward on `TextSearch`.
int PrepareTextSearch(const char* pattern, int32_t length, int32_t direction, bool ignoreCase,
                      bool dbcsActive);
int32_t ScanTextForward(int32_t start, const char* pattern, int32_t patternLength, const char* text,
                        int32_t textLength, bool dbcsActive);
int32_t ScanText(int32_t start, const char* pattern, int32_t patternLength, const char* text,
                 int32_t textLength, bool dbcsActive);
