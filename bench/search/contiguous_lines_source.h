// The matcher's text source over lines held in one contiguous array: the peer of the buffer's
// read cursor (engine/editing/search/search_text_source.cc) for forward searches of unanchored
// patterns, so that a search through the buffer's blocks and one through the same bytes in
// one place run the same matcher entry (`RegexSearch`) and differ only in where the text lies.
//
// It serves what the buffer's source serves, with the same line semantics, for text whose
// line ends are "\n" and whose last byte is one:
//   - a segment is one line with its "\n"; the segment's line number is 1-based;
//   - the text directly in memory from a position (GetPointers) runs to the array's end, as the
//     buffer's runs to its block's end, so the matcher looks for a candidate past a line in one
//     scan of the rest of the array;
//   - IsLineEnd is -2501 on a "\n" and 0 elsewhere (also past the end, as a final line end
//     leaves no unterminated line); CharAllowed refuses a byte past the end, and a "\n" unless
//     the item was compiled in multi-line mode;
//   - forward moves (GotoPosition, Skip, MoveRelative) return -2503 when they stop exactly at
//     the end, another negative past it (the position then stays at the end, on the last line);
//     MoveBack stops at the start with -2025.
// Line-anchored programs (SeekLineStart/SeekLineEnd), backward searches (SavePosition,
// RestorePosition, AtTextStart), record texts and the end position of a match are not served.
//
// The line starts are indexed once when the source is made, as the buffer keeps its line
// lengths from load, so moving onto another line costs a short look-up.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/regex/regex_text_callbacks.h"

using namespace ::common;
using namespace ::platform;

class ContiguousLinesSource {
  public:
    // `text` must end with "\n" and hold less than 4 GiB.
    ContiguousLinesSource(const uint8_t* text, size_t size) : start_(text), end_(text + size) {
        if (size == 0 || text[size - 1] != '\n' || size >= (size_t(1) << 32)) std::abort();
        for (const uint8_t* line = text; line < end_;) {
            starts_.push_back(uint32_t(line - text));
            line = static_cast<const uint8_t*>(std::memchr(line, '\n', size_t(end_ - line))) + 1;
        }
        starts_.push_back(uint32_t(size));  // sentinel: the end of the last line
        line_start_ = line_end_ = text;     // no line yet: the first move looks it up
        MoveTo(text);
    }

    // The callbacks, with this source as their context.
    RegexTextCallbacks Callbacks() {
        RegexTextCallbacks cb;
        cb.context = this;
        cb.SetPosition = [](void* c, const uint8_t* p) { Self(c).pos_ = p; };
        cb.GetPointers = [](void* c, const uint8_t** cur, const uint8_t** line_end,
                            const uint8_t** memory_end) {
            const ContiguousLinesSource& s = Self(c);
            *cur = s.pos_;
            *line_end = s.line_end_;
            *memory_end = s.end_;
            return 0;
        };
        cb.PeekChar = [](void* c, int32_t n) { return Self(c).Peek(n); };
        cb.GotoPosition = [](void* c, const uint8_t* p) { return Self(c).Forward(p); };
        cb.Skip = [](void* c, int32_t n) { return Self(c).Forward(Self(c).pos_ + n); };
        cb.MoveRelative = cb.Skip;
        cb.PeekAt = [](void* c, int32_t n) { return Self(c).Peek(n); };
        cb.GetSegment = [](void* c, const uint8_t** cur, const uint8_t** start, const uint8_t** end,
                           int32_t* line) {
            const ContiguousLinesSource& s = Self(c);
            *cur = s.pos_;
            *start = s.line_start_;
            *end = s.line_end_;
            *line = int32_t(s.line_ + 1);
        };
        cb.NextChar = [](void* c) {
            ContiguousLinesSource& s = Self(c);
            if (s.pos_ >= s.end_) return kEndOfText;
            const int byte = *s.pos_;
            s.MoveTo(s.pos_ + 1);
            return byte;
        };
        cb.MoveBack = [](void* c, int32_t n) {
            ContiguousLinesSource& s = Self(c);
            if (n < s.start_ - s.pos_) {
                s.MoveTo(s.start_);
                return kTopOfText;
            }
            s.MoveTo(s.pos_ + n);
            return 0;
        };
        cb.IsLineEnd = [](void* c, int32_t n, int32_t) {
            return Self(c).Peek(n) == '\n' ? kSingleLineEnd : 0;
        };
        cb.IsLineStart = [](void* c, int32_t n) {
            const ContiguousLinesSource& s = Self(c);
            const uint8_t* p = s.pos_ + n;
            if (p < s.start_ || p >= s.end_) return 0;
            return p == s.start_ || p[-1] == '\n' ? 1 : 0;
        };
        cb.CharAllowed = [](void* c, int32_t n, int32_t mode) {
            const int byte = Self(c).Peek(n);
            return byte >= 0 && (mode == 1 || byte != '\n') ? 1 : 0;
        };
        return cb;
    }

    // Puts the position at `p` (start <= p <= end).
    void MoveTo(const uint8_t* p) {
        pos_ = p;
        if (p >= line_start_ && p < line_end_) return;
        if (p >= end_) p = end_ - 1;  // the end stands at the end of the last line
        const auto offset = uint32_t(p - start_);
        size_t line = line_;
        // Most moves land on one of the next few lines; others look the line up.
        if (line + 4 < starts_.size() && starts_[line] <= offset && offset < starts_[line + 4]) {
            while (starts_[line + 1] <= offset) ++line;
        } else {
            const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
            line = size_t(after - starts_.begin()) - 1;
        }
        line_ = line;
        line_start_ = start_ + starts_[line];
        line_end_ = start_ + starts_[line + 1];
    }
    const uint8_t* Position() const { return pos_; }

  private:
    static constexpr int kSingleLineEnd = -2501;
    static constexpr int kEndOfText = -2503;
    static constexpr int kTopOfText = -2025;

    static ContiguousLinesSource& Self(void* context) {
        return *static_cast<ContiguousLinesSource*>(context);
    }
    int Peek(int32_t n) const {
        if (n >= end_ - pos_) return kEndOfText;
        if (n < start_ - pos_) return kTopOfText;
        return pos_[n];
    }
    int Forward(const uint8_t* p) {
        if (p >= end_) {
            MoveTo(end_);
            return p == end_ ? kEndOfText : -1;
        }
        MoveTo(p);
        return 0;
    }

    const uint8_t* start_;
    const uint8_t* end_;
    std::vector<uint32_t> starts_;  // each line's first byte, then the text's size
    size_t line_ = 0;               // 0-based index of the position's line
    const uint8_t* pos_ = nullptr;
    const uint8_t* line_start_ = nullptr;
    const uint8_t* line_end_ = nullptr;  // past the line's "\n"
};
