// A text source shaped like an edit buffer, for tests of the matcher: each line (with its "\n")
// is its own segment, so searches cross segments, line ends come from the source, and "." in
// single-line mode stops at them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/common_namespace.h"
#include "common/regex/regex_state.h"
#include "common/regex/regex_text_callbacks.h"

namespace common {

// Holds a text as lines and gives the matcher callbacks that walk it by one 0-based offset. The
// constructor lays the lines out in memory blocks and notes where each begins, as an offset and as
// an address. Callbacks() then wires in captureless functions that get this object back through
// the context pointer, so it must stay in place and alive while they are in use. Pointers from the
// matcher become offsets through Abs, moves end in Set, and reads go through Byte.
class LineSource {
  public:
    // `block_lines` > 0: the lines are held that many to a block of memory, which a forward
    // source shows beyond the segment (GetPointers), as the editor's buffers do.
    LineSource(std::vector<std::string> lines, bool backward, size_t block_lines = 0)
        : lines_(std::move(lines)), backward_(backward), block_lines_(block_lines) {
        // Lines "ab\n" and "c" give starts 0 and 3 and a total of 4.
        for (const std::string& l : lines_) {
            starts_.push_back(total_);
            total_ += int32_t(l.size());
        }
        const size_t per_block = block_lines_ > 0 ? block_lines_ : 1;
        for (size_t first = 0; first < lines_.size(); first += per_block) {
            std::string& block = blocks_.emplace_back();
            for (size_t l = first; l < std::min(first + per_block, lines_.size()); ++l) {
                block += lines_[l];
            }
        }
        // Addresses are taken only once every block is complete: appending to a block or growing
        // blocks_ can move the bytes.
        for (size_t l = 0; l < lines_.size(); ++l) {
            const std::string& block = blocks_[l / per_block];
            bases_.push_back(reinterpret_cast<const uint8_t*>(block.data()) +
                             (starts_[l] - starts_[l - l % per_block]));
        }
    }

    RegexTextCallbacks Callbacks() {
        RegexTextCallbacks cb;
        cb.context = this;
        cb.SetPosition = [](void* c, const uint8_t* p) { Me(c).Set(Me(c).Abs(p)); };
        cb.GotoPosition = [](void* c, const uint8_t* p) { return Me(c).Goto(Me(c).Abs(p)); };
        cb.Skip = [](void* c, int32_t n) {
            LineSource& s = Me(c);
            // A skip past the end fails without moving; one that lands exactly on the end moves
            // there and reports it.
            if (s.abs_ + n > s.total_) return -1;
            s.Set(s.abs_ + n);
            return s.abs_ == s.total_ ? kRegexAtTextEnd : 0;
        };
        cb.PeekAt = [](void* c, int32_t n) { return Me(c).Byte(Me(c).abs_ + n); };
        cb.GetSegment = [](void* c, const uint8_t** cur, const uint8_t** start, const uint8_t** end,
                           int32_t* line) {
            LineSource& s = Me(c);
            const uint8_t* base = s.Base(s.line_);
            *cur = base + (s.abs_ - s.starts_[size_t(s.line_)]);
            *start = base;
            *end = base + s.lines_[size_t(s.line_)].size();
            *line = s.line_;
        };
        cb.NextChar = [](void* c) {
            LineSource& s = Me(c);
            const int b = s.Byte(s.abs_);
            if (b >= 0) s.Set(s.abs_ + 1);
            return b;
        };
        cb.MoveBack = [](void* c, int32_t n) {
            LineSource& s = Me(c);
            // n is negative here: from offset 2, -3 would give -1, so the position stops at 0 and
            // the call fails.
            if (s.abs_ + n < 0) {
                s.Set(0);
                return -1;
            }
            s.Set(s.abs_ + n);
            return 0;
        };
        cb.MoveRelative = [](void* c, int32_t n) { return Me(c).Goto(Me(c).abs_ + n); };
        cb.IsLineEnd = [](void* c, int32_t n, int32_t) {
            LineSource& s = Me(c);
            const int32_t q = s.abs_ + n;
            // The end of the text counts as a line end though no byte is there; Byte would give -1
            // for it.
            if (q == s.total_) return 1;
            return s.Byte(q) == '\n' ? kRegexOneByteBreak : 0;
        };
        cb.IsLineStart = [](void* c, int32_t n) {
            LineSource& s = Me(c);
            const int32_t q = s.abs_ + n;
            // Goes by the byte before, not by segments, so a segment that follows one without "\n"
            // does not start a line.
            return (q == 0 || s.Byte(q - 1) == '\n') ? 1 : 0;
        };
        if (!backward_ && block_lines_ > 0) {
            cb.GetPointers = [](void* c, const uint8_t** cur, const uint8_t** line_limit,
                                const uint8_t** memory_limit) {
                LineSource& s = Me(c);
                const size_t line = size_t(s.line_);
                const size_t last = std::min(line - line % s.block_lines_ + s.block_lines_,
                                             s.lines_.size()) -
                                    1;
                *cur = s.Base(s.line_) + (s.abs_ - s.starts_[line]);
                *line_limit = s.Base(s.line_) + s.lines_[line].size();
                *memory_limit = s.Base(int32_t(last)) + s.lines_[last].size();
                return 0;
            };
        }
        if (!backward_) {
            cb.SeekLineStart = [](void* c, int32_t first) {
                LineSource& s = Me(c);
                // A nonzero `first` accepts the current position if a line starts there; otherwise
                // the search moves to the next segment, or returns 1 unmoved on the last.
                if (first && (s.abs_ == 0 || s.Byte(s.abs_ - 1) == '\n')) return 0;
                if (s.line_ + 1 >= int32_t(s.lines_.size())) return 1;
                s.Set(s.starts_[size_t(s.line_) + 1]);
                return 0;
            };
            cb.SeekLineEnd = [](void* c, int32_t first) {
                LineSource& s = Me(c);
                int32_t line = s.line_;
                if (!first) {
                    if (line + 1 >= int32_t(s.lines_.size())) return 1;
                    ++line;
                }
                const std::string& l = s.lines_[size_t(line)];
                // Stops before the "\n", if there is one: "ab\n" starting at 0 gives 2. Lines must
                // not be empty, since back() reads their last byte.
                s.Set(s.starts_[size_t(line)] + int32_t(l.size()) - (l.back() == '\n' ? 1 : 0));
                return 0;
            };
        }
        cb.CharAllowed = [](void* c, int32_t n, int32_t mode) {
            const int b = Me(c).Byte(Me(c).abs_ + n);
            return (b >= 0 && (mode == 1 || b != '\n')) ? 1 : 0;
        };
        cb.SavePosition = [](void* c, void* buffer) {
            // A null buffer stores nothing and just yields the size needed.
            if (buffer) *static_cast<int32_t*>(buffer) = Me(c).abs_;
            return int(sizeof(int32_t));
        };
        cb.RestorePosition = [](void* c, const void* buffer) {
            Me(c).Set(*static_cast<const int32_t*>(buffer));
        };
        cb.AtTextStart = [](void* c) { return Me(c).abs_ == 0 ? 1 : 0; };
        cb.GetPositionInfo = [](void* c, int32_t* a, int32_t* b, int32_t* d) {
            *a = Me(c).line_;
            *b = Me(c).abs_;
            *d = 0;
        };
        return cb;
    }

    // The one place that changes abs_ and line_, which keeps them in step. It does not check the
    // range.
    void Set(int32_t abs) {
        abs_ = abs;
        line_ = 0;
        // The segment holding abs; the end of the text belongs to the last line.
        while (line_ + 1 < int32_t(lines_.size()) && abs >= starts_[size_t(line_) + 1]) ++line_;
    }
    int32_t position() const { return abs_; }

  private:
    static LineSource& Me(void* c) { return *static_cast<LineSource*>(c); }
    const uint8_t* Base(int32_t line) const { return bases_[size_t(line)]; }
    // The offset of a pointer into any line's text (one past a line's end included).
    int32_t Abs(const uint8_t* p) const {
        // One before a line's first byte is the last byte of the line above.
        if (p == Base(line_) - 1) return starts_[size_t(line_)] - 1;
        // Where two lines of a block meet, the address fits both; the first one found gives the
        // same offset as the second would.
        for (size_t l = 0; l < lines_.size(); ++l) {
            const uint8_t* base = Base(int32_t(l));
            if (p >= base && p <= base + lines_[l].size()) return starts_[l] + int32_t(p - base);
        }
        // Marks the test as failed but does not stop it; the search carries on from offset 0.
        ADD_FAILURE() << "a pointer outside the text";
        return 0;
    }
    int Byte(int32_t q) const {
        if (q < 0 || q >= total_) return -1;
        int32_t line = 0;
        while (line + 1 < int32_t(lines_.size()) && q >= starts_[size_t(line) + 1]) ++line;
        // The cast keeps bytes from 0x80 up positive, so none is mistaken for the -1 that means
        // outside the text.
        return static_cast<unsigned char>(lines_[size_t(line)][size_t(q - starts_[size_t(line)])]);
    }
    int Goto(int32_t q) {
        // Going backward, a position must be on a byte: in "abc", 3 becomes 2, and an empty text
        // fails. Going forward, the end itself is a valid position.
        if (backward_) {
            if (q >= total_) q = total_ - 1;
            if (q < 0) return -1;
            Set(q);
            return 0;
        }
        if (q > total_) return -1;
        Set(q);
        return q == total_ ? kRegexAtTextEnd : 0;
    }

    std::vector<std::string> lines_;
    // The bytes that pointers given to the matcher refer to; unchanged after construction.
    std::vector<std::string> blocks_;
    std::vector<const uint8_t*> bases_;  // where each line's text is held
    std::vector<int32_t> starts_;
    int32_t total_ = 0;
    int32_t abs_ = 0;
    int32_t line_ = 0;
    bool backward_;
    // 0 stores each line in a block of its own and leaves GetPointers unset.
    size_t block_lines_;
};

}  // namespace common
