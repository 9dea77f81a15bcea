#include "common/buffer_search.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "common/regex/regex_state.h"

namespace common {

namespace {

constexpr int kFound = 0;
constexpr int kNotFound = 1;

const char* AsChars(const uint8_t* p) {
    return reinterpret_cast<const char*>(p);
}

// The window's place in the text source. `base` is the source's position when the pointers
// were last read; `off` is the window's reference byte (forward: its first; backward: its
// last) as an offset from base; `line` and `memory` are the offsets of the current line's
// limit and of the limit of the text in memory, in the search direction. Invariant: the
// reference byte lies in the current line (forward: 0 <= off < line; backward: line <= off <= 0).
class Window {
  public:
    Window(const RegexTextCallbacks& text, int direction) : text_(text), direction_(direction) {}

    // Reads the pointers at the source's position. False when the source refuses.
    bool Read() {
        const uint8_t* lineLimit = nullptr;
        const uint8_t* memoryLimit = nullptr;
        if (text_.GetPointers(text_.context, &base_, &lineLimit, &memoryLimit) != 0) return false;
        off = 0;
        line_ = lineLimit - base_;
        memory_ = memoryLimit ? memoryLimit - base_ : line_;
        return true;
    }

    // The byte at offset o from the base, or negative outside the text.
    int ByteAt(int64_t o) const {
        if (InMemory(o)) return base_[o];
        return text_.PeekChar(text_.context, int32_t(o));
    }

    // True when the byte at offset o (on the search side of the base) is directly in memory.
    bool InMemory(int64_t o) const { return direction_ > 0 ? o < memory_ : o >= memory_; }

    // The bytes directly in memory from the reference byte on in the search direction (the
    // reference byte included), and the address of the byte at offset o.
    int64_t MemoryAhead() const { return direction_ > 0 ? memory_ - off : off - memory_ + 1; }
    int64_t MemoryLimit() const { return memory_; }
    const char* At(int64_t o) const { return reinterpret_cast<const char*>(base_ + o); }

    // Moves the reference byte by d (negative backward); re-reads the pointers when it leaves
    // the current line. False when the source has no more text there.
    bool Move(int64_t d) {
        off += d;
        if (direction_ > 0 ? off < line_ : off >= line_) return true;
        if (text_.GotoPosition(text_.context, base_ + off) != 0) return false;
        return Read();
    }

    // Makes the reference byte the source's position.
    void Settle() const { text_.SetPosition(text_.context, base_ + off); }

    // Compares the window, from its first byte to its last (forward) or back (backward), with
    // the pattern: 1 = equal, 0 = not, -1 = the window reaches outside the text.
    int Compare(const TextSearchTables& tables, const uint8_t* pattern, int32_t n) const {
        const int64_t first = direction_ > 0 ? off : off - (n - 1);
        if (InMemory(first) && InMemory(first + n - 1)) {
            return tables.MatchesAt(reinterpret_cast<const char*>(base_ + first),
                                    reinterpret_cast<const char*>(pattern), n)
                       ? 1
                       : 0;
        }
        for (int32_t step = 0; step < n; ++step) {
            const int32_t i = direction_ > 0 ? step : n - 1 - step;
            const int c = ByteAt(first + i);
            if (c < 0) return -1;
            if (tables.TextByte(uint8_t(c)) != pattern[i]) return 0;
        }
        return 1;
    }

    int64_t off = 0;

  private:
    const RegexTextCallbacks& text_;
    const int direction_;
    const uint8_t* base_ = nullptr;
    int64_t line_ = 0;
    int64_t memory_ = 0;
};

}  // namespace

namespace {

// The forward scan's carry: the (at most q) bytes just before the position, the first bytes of
// the windows not tried yet that begin before it. Two buffers of 2q bytes: the carry and up to q
// bytes joined after it in the current one, the next carry built in the other and taken by one
// flip, so that a stretch scanned where a fault can stop it half way (PassStretch) leaves
// either the old carry or the new one, never a mix.
class ForwardCarry {
  public:
    ForwardCarry(const TextSearchTables& tables, const char* pattern, int32_t n)
        : tables_(tables), pattern_(pattern), n_(n), q_(size_t(n) - 1), storage_(4 * q_ + 2) {}

    // Joins the first bytes of a stretch to the carry and tries the windows that begin in the
    // carry: the number of carry bytes before the start of such a match, or 0 for none.
    size_t TryJoin(const uint8_t* bytes, size_t m) {
        if (carry_ == 0) return 0;
        uint8_t* join = Buffer(active_);
        const size_t add = std::min(m, q_);
        std::memcpy(join + carry_, bytes, add);
        const int32_t at =
            tables_.ScanForward(1, pattern_, n_, AsChars(join), int32_t(carry_ + add));
        return at > 0 && size_t(at - 1) < carry_ ? carry_ - size_t(at - 1) : 0;
    }

    // A match that begins in the stretch: its 0-based offset, or -1.
    int64_t FindIn(const uint8_t* bytes, size_t m) const {
        if (m < size_t(n_)) return -1;
        const int32_t at = tables_.ScanForward(1, pattern_, n_, AsChars(bytes), int32_t(m));
        return at > 0 ? at - 1 : -1;
    }

    // The carry becomes the last q bytes of the carry followed by the stretch.
    void CarryOver(const uint8_t* bytes, size_t m) {
        uint8_t* next = Buffer(1 - active_);
        size_t size = q_;
        if (m >= q_) {
            std::memcpy(next, bytes + (m - q_), q_);
        } else {
            const size_t keep = std::min(carry_, q_ - m);
            std::memcpy(next, Buffer(active_) + (carry_ - keep), keep);
            std::memcpy(next + keep, bytes, m);
            size = keep + m;
        }
        // The copies above may read pages that fault; the flip must not be seen before them.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        carry_ = size;
        active_ = 1 - active_;
    }

    // For GotoPassing: a stretch outside memory is passed when no window that begins in the
    // carry or in it can match; the carry then moves past it.
    static int PassStretch(void* context, const uint8_t* bytes, size_t m) {
        auto* carry = static_cast<ForwardCarry*>(context);
        if (carry->TryJoin(bytes, m) != 0 || carry->FindIn(bytes, m) >= 0) return 0;
        carry->CarryOver(bytes, m);
        return 1;
    }

  private:
    uint8_t* Buffer(int which) { return storage_.data() + size_t(which) * (2 * q_ + 1); }

    const TextSearchTables& tables_;
    const char* pattern_;
    const int32_t n_;
    const size_t q_;
    std::vector<uint8_t> storage_;
    size_t carry_ = 0;
    int active_ = 0;
};

}  // namespace

int SearchBufferForward(const TextSearchTables& tables, const RegexTextCallbacks& text,
                        const char* pattern, int32_t n) {
    if (n <= 0 || !tables.Ready(n, 1)) return kNotFound;
    // The text is read a stretch in memory at a time (the rest of a block from the position).
    // Every window wholly inside a stretch is tried by one scan of it; the windows that begin in
    // the last q bytes of a stretch reach into the next, so those bytes are carried over and
    // tried joined with the next stretch's first bytes. Line ends are bytes like any other.
    // Where the source can pass a stretch outside memory unread, the same tries run over it
    // where it lies, and it is read in only when they find a match in it.
    ForwardCarry carry(tables, pattern, n);
    for (;;) {
        const uint8_t* cur = nullptr;
        const uint8_t* lineLimit = nullptr;
        const uint8_t* memoryLimit = nullptr;
        if (text.GetPointers(text.context, &cur, &lineLimit, &memoryLimit) != 0) return kNotFound;
        const uint8_t* end = memoryLimit ? memoryLimit : lineLimit;
        const size_t m = size_t(end - cur);
        // A match that begins in the stretch is found by its own scan below.
        if (const size_t back = carry.TryJoin(cur, m); back != 0) {
            return text.MoveBack(text.context, -int32_t(back)) == 0 ? kFound : kNotFound;
        }
        if (const int64_t at = carry.FindIn(cur, m); at >= 0) {
            return text.GotoPosition(text.context, cur + at) == 0 ? kFound : kNotFound;
        }
        carry.CarryOver(cur, m);
        // On to the next stretch; a source that cannot move past this one has no more text.
        const int moved = text.GotoPassing != nullptr && memoryLimit != nullptr
                              ? text.GotoPassing(text.context, end, ForwardCarry::PassStretch,
                                                 &carry)
                              : text.GotoPosition(text.context, end);
        if (moved != 0) return kNotFound;
        if (m == 0) {
            const uint8_t* next = nullptr;
            if (text.GetPointers(text.context, &next, &lineLimit, &memoryLimit) != 0 || next == cur)
                return kNotFound;
        }
    }
}

int SearchBufferBackward(const TextSearchTables& tables, const RegexTextCallbacks& text,
                         const char* pattern, int32_t n) {
    if (n > 0 && !tables.Ready(n, -1)) return kNotFound;
    // A source that cannot even be placed where it stands has no text to match.
    if (text.MoveRelative(text.context, 0) != 0) return kNotFound;
    if (n <= 0) return kFound;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(pattern);
    const int32_t q = n - 1;
    // The first window begins at the position: step onto its last byte, a byte at a time so
    // that the source's place is known when the text ends first; then the window ends on the
    // text's last byte.
    for (int32_t i = 0; i < q; ++i) {
        const int r = text.Skip(text.context, 1);
        if (r == 0) continue;
        if (r != kRegexAtTextEnd || text.MoveRelative(text.context, -1) != 0) return kNotFound;
        break;
    }
    Window w(text, -1);
    if (!w.Read()) return kNotFound;
    for (;;) {
        // As forward: every window wholly in memory is tried at once, the last one that
        // matches found; the loop below takes the windows that reach before memory.
        const int64_t ahead = w.MemoryAhead();
        if (ahead >= n) {
            const int64_t first = w.MemoryLimit();
            const int32_t at = tables.ScanBackward(int32_t(ahead - q), pattern, n, w.At(first),
                                                   int32_t(ahead));
            if (at > 0) {
                if (!w.Move(first + at - 1 + q - w.off)) return kNotFound;
                w.Settle();
                return text.MoveRelative(text.context, -q) == 0 ? kFound : kNotFound;
            }
            if (!w.Move(first + q - 1 - w.off)) return kNotFound;
        }
        // The window's first byte decides how far it may jump back.
        const int c = w.ByteAt(w.off - q);
        if (c < 0) return kNotFound;
        int32_t k = tables.LastOccurrence(tables.TextByte(uint8_t(c)));
        if (k < 0) {
            if (!w.Move(-n)) return kNotFound;
            continue;
        }
        // Every alignment that puts an occurrence of that byte over it, leftmost first.
        if (!w.Move(-k)) return kNotFound;
        for (;;) {
            const int r = w.Compare(tables, p, n);
            if (r < 0) return kNotFound;
            if (r > 0) {
                w.Settle();
                return text.MoveRelative(text.context, -q) == 0 ? kFound : kNotFound;
            }
            const int32_t d = tables.SkipAt(k);
            k += d;
            if (!w.Move(-d)) return kNotFound;
            if (k > q) break;
        }
    }
}

int SearchBufferForward(const RegexTextCallbacks& text, const char* pattern,
                        int32_t patternLength) {
    return SearchBufferForward(TextSearch, text, pattern, patternLength);
}

int SearchBufferBackward(const RegexTextCallbacks& text, const char* pattern,
                         int32_t patternLength) {
    return SearchBufferBackward(TextSearch, text, pattern, patternLength);
}

}  // namespace common
